#include "core/InstallFolder.h"

void useInstallFolder(AppSettings& settings, const std::filesystem::path& folder) {
    settings.installFolder = folder;
    settings.formsFilePath = folder / "forms.dat";
}
