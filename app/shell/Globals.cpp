#include "app/shell/Globals.h"

AppSettings& appSettings() {
    static AppSettings settings;
    return settings;
}

Preferences& appPreferences() {
    static Preferences preferences;
    return preferences;
}
