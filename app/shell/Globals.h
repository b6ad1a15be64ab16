#pragma once

#include "core/AppSettings.h"
#include "core/storage/Preferences.h"

// The program's data, owned here for the program's life: the saved settings and, beside them, the
// data files' place and state. The application hands the main window each part on its own.
AppSettings& appSettings();
// What preferences.ini holds: the presets, the clipboard clean-up delay and the history option.
Preferences& appPreferences();
