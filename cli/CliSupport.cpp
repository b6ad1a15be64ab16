/*
 * Gives the commands one wording for usage errors and one way to load a folder's settings.
 */
#include "cli/CliSupport.h"

#include "cli/Commands.h"
#include "core/InstallFolder.h"
#include "core/storage/SettingsFile.h"

int usageError(std::ostream& err, const std::string& message, const char* command) {
    err << "tokenwerk: " << message << "\nTry 'tokenwerk " << command << " --help'.\n";
    return kExitUsage;
}

std::optional<FolderSettings> loadFolderSettings(const std::filesystem::path& folder, UserPrompt& prompt) {
    FolderSettings found;
    useInstallFolder(found.files, folder);
    // A failed load is accepted when the file is simply missing; any other failure stops the
    // command.
    if (!loadSettings(found.settings, found.files, prompt) && !found.files.settingsFileMissing)
        return std::nullopt;
    return found;
}
