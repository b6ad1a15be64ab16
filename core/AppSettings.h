#pragma once

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"
#include "core/storage/DataFiles.h"

// The program's data in memory: the saved settings, the stored passwords and, beside them, the
// state of the data files.
struct AppSettings : SavedSettings {
    StoredPasswordList storedPasswords;

    DataFiles files;
};
