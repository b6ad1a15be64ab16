#pragma once

#include "core/AppSettings.h"
#include "core/storage/Preferences.h"

// The program's one settings and data object, which the application hands to the main window.
AppSettings& appSettings();
// What preferences.ini holds: the presets, the clipboard clean-up delay and the history option.
Preferences& appPreferences();
