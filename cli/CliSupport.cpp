/*
 * Steps the command runs share: a wrong argument or folder becomes a message and an exit code, and
 * a folder's settings are loaded for one run.
 */
#include "cli/CliSupport.h"

#include "cli/Commands.h"
#include "cli/PathChecks.h"
#include "core/storage/Installation.h"

int usageError(std::ostream& err, const std::string& message, const CommandName& command) {
    // An empty path stands for the tool itself and gives "Try 'tokenwerk --help'."
    err << "tokenwerk: " << message << '\n'
        << command.usage << "Try 'tokenwerk " << (command.path.empty() ? "" : command.path + " ")
        << "--help'.\n";
    return kExitUsage;
}

std::optional<int> refuseFolder(const std::filesystem::path& folder, std::ostream& err,
                                const CommandName& command) {
    const std::optional<FolderProblem> problem = folderProblem(folder);
    if (!problem) return std::nullopt;
    // A wrong argument repeats the usage and exits with 2; a failure of the system exits with 1,
    // without the usage.
    if (!problem->systemFailure) return usageError(err, problem->message, command);
    err << "tokenwerk: " << problem->message << '\n';
    return kExitWarning;
}

std::string countOf(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::optional<FolderSettings> loadFolderSettings(const std::filesystem::path& folder, UserPrompt& prompt,
                                                 FileSystemAccess& fileSystem) {
    Installation installation(folder, fileSystem);
    if (!installation.open(
            prompt,
            {.settle = false, .preferences = false, .storedPasswords = false, .requireSettings = true}))
        return std::nullopt;
    // The result holds its members by value, so it outlives the local Installation.
    return FolderSettings{installation.settings(), installation.files()};
}
