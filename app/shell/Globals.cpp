#include "app/shell/Globals.h"

namespace {
MainWindow* theMainWindow = nullptr;
}

AppSettings& appSettings() {
    static AppSettings settings;
    return settings;
}

Preferences& appPreferences() {
    static Preferences preferences;
    return preferences;
}

MainWindow* mainWindow() {
    return theMainWindow;
}
void setMainWindow(MainWindow* window) {
    theMainWindow = window;
}
