#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/SavedSettings.h"
#include "core/UserPrompt.h"
#include "core/storage/DataFiles.h"

inline constexpr std::string_view kSettingsHeader = "QuillbrookTokenwerk settings.dat 3.1";
inline constexpr const char* kWrongSettingsMessage = "Wrong settings.dat";

std::filesystem::path settingsFilePath(const DataFiles& files);

// Gives every field of the file its default; the character sets become the four default ones.
// The defaults live in the file's layout, beside each field's width and range.
void setDefaultSettings(SavedSettings& settings);

// Fills `settings` from files.installFolder/settings.dat. No file: the defaults, settingsFileMissing set,
// false. A file that has another header or does not hold the whole layout is reported, left on
// disk to be kept aside by the next save, and the fields keep the values they had (constructed
// values at start-up); false. A file that is there but cannot be read (any failure but "no such
// file") is reported with its name and the reason and sets dataFileUnreadable as well; false.
bool loadSettings(SavedSettings& settings, DataFiles& files, UserPrompt& prompt);

// Writes files.installFolder/settings.dat from `settings` (atomically; a file that could not be read is
// first kept aside as settings.dat.bak-...). Clears settingsFileMissing on success.
bool saveSettings(const SavedSettings& settings, DataFiles& files, UserPrompt& prompt);

// The file's bytes for `settings`, which stay as they are.
std::string serializeSettings(const SavedSettings& settings);

enum class SettingsParse { Ok, WrongHeader, Damaged };
// Reads the file's bytes into `settings`, which is changed only when the whole layout was read;
// the file's fields and sets then replace what it held.
SettingsParse parseSettings(std::string_view bytes, SavedSettings& settings);
