/*
 * Each object is created on its accessor's first call, then shared by later callers.
 */
#include "app/shell/Globals.h"

SavedSettings& appSavedSettings() {
    static SavedSettings settings;
    return settings;
}

DataFiles& appDataFiles() {
    static DataFiles files;
    return files;
}

Preferences& appPreferences() {
    static Preferences preferences;
    return preferences;
}
