#pragma once

#include "core/SavedSettings.h"
#include "core/storage/DataFiles.h"
#include "core/storage/Preferences.h"

// The program's data, owned here for the program's life, each part on its own; the application
// hands the main window the parts it uses.

// What settings.dat holds.
SavedSettings& appSavedSettings();
// The data files' place and state.
DataFiles& appDataFiles();
// What preferences.ini holds: the presets, the clipboard clean-up delay and the history option.
Preferences& appPreferences();
