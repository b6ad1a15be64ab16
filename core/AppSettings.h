#pragma once

#include "core/SavedSettings.h"
#include "core/storage/DataFiles.h"

// The saved settings and, beside them, the state of the data files. The stored passwords live in
// their store (storage/StoredPasswordsStore.h).
struct AppSettings : SavedSettings {
    DataFiles files;
};
