#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/AppSettings.h"
#include "core/UserPrompt.h"

inline constexpr const char* kUnlockFirstMessage = "You need to unlock 'Stored Passwords'";
inline constexpr const char* kEmptyImportPathMessage = "File path for import is empty. Please try again.";
inline constexpr const char* kEmptyExportPathMessage = "You haven't entered file name.";
inline constexpr const char* kReservedExportPathMessage =
    "This file name is reserved in QuillbrookTokenwerk. Please enter another file name.";

// The import file dialog's choices, by 1-based position: odd layouts of the two products share
// the readers, the headerless one is the older layout.
enum class ImportLayout { WithHeader, Headerless };
ImportLayout importLayoutForChoice(int choice);

// Shows "You need to unlock 'Stored Passwords'" and returns true while the list is locked.
bool refuseWhileLocked(std::int32_t lockState, UserPrompt& prompt);

// Appends the records of the file at `path` (spaces at both ends removed). On success the count
// is the old count plus the file's; on failure the list is as it was. True on success.
bool importStoredPasswordsFrom(AppSettings& settings, std::string_view path, ImportLayout layout,
                               UserPrompt& prompt);

// True when the path names one of the program's data files after its first character
// (case-sensitive, as the files are named).
bool isReservedExportPath(std::string_view path);

// True when `path`, however spelled, is the installation folder's settings.dat or forms.dat.
bool isFolderDataFile(const AppSettings& settings, const std::filesystem::path& path);

// Writes the whole list, never encrypted, to `path` (spaces at both ends removed). Refuses, as
// reserved, a path whose absolute form names a data file and any spelling of the folder's own.
bool exportStoredPasswordsTo(AppSettings& settings, std::string_view path, UserPrompt& prompt);
