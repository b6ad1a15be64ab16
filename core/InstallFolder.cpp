#include "core/InstallFolder.h"

void useInstallFolder(AppSettings& settings, const std::filesystem::path& folder) {
    settings.files.installFolder = folder;
    settings.files.formsFilePath = folder / "forms.dat";
}
