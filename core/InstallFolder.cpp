/*
 * Sets the folder and the path of forms.dat together.
 */
#include "core/InstallFolder.h"

void useInstallFolder(DataFiles& files, const std::filesystem::path& folder) {
    files.installFolder = folder;
    files.formsFilePath = folder / "forms.dat";
}
