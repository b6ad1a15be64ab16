#include "cli/CliSupport.h"

#include "cli/Commands.h"
#include "core/InstallFolder.h"
#include "core/storage/SettingsFile.h"

int usageError(std::ostream& err, const std::string& message, const char* command) {
    err << "tokenwerk: " << message << "\nTry 'tokenwerk " << command << " --help'.\n";
    return kExitUsage;
}

std::optional<AppSettings> loadFolderSettings(const std::filesystem::path& folder, UserPrompt& prompt) {
    AppSettings settings;
    useInstallFolder(settings, folder);
    if (!loadSettings(settings, prompt) && !settings.files.settingsFileMissing) return std::nullopt;
    return settings;
}
