#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/SavedSettings.h"
#include "core/UserPrompt.h"
#include "core/storage/FileSystemAccess.h"
#include "core/storage/Preferences.h"

// The presets of an installation folder's preferences.ini (the defaults when there is none; a
// damaged file is reported and left as it is). An unreadable file has been reported: nullopt.
std::optional<Preferences> loadFolderPreferences(const std::filesystem::path& folder, UserPrompt& prompt,
                                                 FileSystemAccess& fileSystem = realFileSystem());

// Loads the rules of preset `typedName` (as typed on the command line) into `settings` (which hold the
// folder's settings.dat) and its count into `passwordCount`; "Default" leaves them as they are. Sets the
// preset left out or took as changed are reported through `prompt`. False when the folder has no such preset
// or its preferences.ini cannot be read; `problem` then says which ("no preset named ..."), empty when it was
// reported.
bool applyFolderPreset(const std::filesystem::path& folder, const std::string& typedName,
                       SavedSettings& settings, std::int32_t& passwordCount, UserPrompt& prompt,
                       std::string& problem);
