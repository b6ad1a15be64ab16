#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "core/AppSettings.h"
#include "core/UserPrompt.h"

// Reports a malformed command line; returns the usage exit code.
int usageError(std::ostream& err, const std::string& message, const char* command);

// The settings of an installation folder: its settings.dat, or the defaults when there is none.
// An unreadable file has been reported through `prompt` and gives nullopt.
std::optional<AppSettings> loadFolderSettings(const std::filesystem::path& folder, UserPrompt& prompt);
