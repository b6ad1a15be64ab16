#pragma once

#include "core/AppSettings.h"
#include "core/storage/Preferences.h"

class MainWindow;

// The program's one settings and data object; every page reads and writes it directly.
AppSettings& appSettings();
// What preferences.ini holds: the presets, the clipboard clean-up delay and the history option.
Preferences& appPreferences();

// The main window, for pages that send it commands; null before it is constructed and after.
MainWindow* mainWindow();
void setMainWindow(MainWindow* window);
