#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "core/SavedSettings.h"
#include "core/UserPrompt.h"
#include "core/storage/DataFiles.h"

// Reports a malformed command line; returns the usage exit code.
int usageError(std::ostream& err, const std::string& message, const char* command);

// An installation folder as a command finds it: its settings.dat (or the defaults when there is
// none) and what became of its data files.
struct FolderSettings {
    SavedSettings settings;
    DataFiles files;
};

// An unreadable settings.dat has been reported through `prompt` and gives nullopt.
std::optional<FolderSettings> loadFolderSettings(const std::filesystem::path& folder, UserPrompt& prompt);
