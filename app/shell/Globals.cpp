#include "app/shell/Globals.h"

namespace {
MainWindow* theMainWindow = nullptr;
}

AppSettings& appSettings() {
    static AppSettings settings;
    return settings;
}

MainWindow* mainWindow() {
    return theMainWindow;
}
void setMainWindow(MainWindow* window) {
    theMainWindow = window;
}
