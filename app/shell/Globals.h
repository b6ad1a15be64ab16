#pragma once

#include "core/AppSettings.h"

class MainWindow;

// The program's one settings and data object; every page reads and writes it directly.
AppSettings& appSettings();

// The main window, for pages that send it commands; null before it is constructed and after.
MainWindow* mainWindow();
void setMainWindow(MainWindow* window);
