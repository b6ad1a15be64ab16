#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/CliCommands.h"
#include "core/SavedSettings.h"
#include "core/UserPrompt.h"
#include "core/storage/DataFiles.h"

// Reports a wrong argument with the command's usage; returns the usage exit code.
int usageError(std::ostream& err, const std::string& message, const CommandName& command);

// Refuses a --folder that is no installation folder: the exit code after saying why (a wrong
// argument, or the system's reason it cannot be reached); nullopt when it is one.
std::optional<int> refuseFolder(const std::filesystem::path& folder, std::ostream& err,
                                const CommandName& command);

// "1 record", "2 records": a count with its noun.
std::string countOf(std::size_t count, const std::string& noun);

// An installation folder as a command finds it: its settings.dat (or the defaults when there is
// none) and what became of its data files.
struct FolderSettings {
    SavedSettings settings;
    DataFiles files;
};

// An unreadable settings.dat has been reported through `prompt` and gives nullopt.
std::optional<FolderSettings> loadFolderSettings(const std::filesystem::path& folder, UserPrompt& prompt,
                                                 FileSystemAccess& fileSystem);
