#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/PresetRules.h"
#include "core/SavedSettings.h"
#include "core/storage/Installation.h"
#include "core/storage/Preferences.h"

// What the preset box of the password generator page and the tray menu do with presets; each
// reports to the user itself, in boxes owned by `owner`, and returns whether anything changed.

// Loads the preset's rules into the settings and `passwordCount` (the page's count) and makes it the active
// one; a word preset sets the page's word rules in the preferences, a password preset turns the page to
// characters. "Default" is the rules the installation's settings.dat holds (the defaults when there is
// none). Sets the preset names that were deleted or changed since are named in a warning; what is left is
// used.
bool choosePreset(HWND owner, SavedSettings& settings, const Installation& installation,
                  std::int32_t& passwordCount, Preferences& preferences, const std::string& name);

// Saves the rules the settings hold now, with `passwordCount`, as preset `name` and makes it the active one.
// A name in use is replaced only when the user says so; "Default" and names that break the rules are refused.
// `words`: a word preset is saved when it makes passphrases.
bool savePresetAs(HWND owner, const SavedSettings& settings, std::int32_t passwordCount,
                  Preferences& preferences, const std::string& name, const PassphraseChoice& words = {});

// Deletes preset `name` after asking; "Default" becomes the active one, and the rules stay as they are.
bool deletePreset(HWND owner, Preferences& preferences, const std::string& name);
