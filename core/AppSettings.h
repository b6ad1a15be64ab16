#pragma once

#include <filesystem>

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"

// The program's data in memory: the saved settings, the stored passwords and the state of the
// data files.
struct AppSettings : SavedSettings {
    StoredPasswordList storedPasswords;

    bool settingsFileMissing = false;
    // A settings.dat or forms.dat exists that was not read: it is kept aside before it is replaced.
    bool settingsFileUnread = false;
    bool formsFileUnread = false;
    // forms.dat was read but holds bytes the list does not (after its last record): kept aside too.
    bool formsFileToKeep = false;
    // settings.dat or forms.dat exists and could not be read at all (the system refused, or it is a
    // folder, device, pipe or link to nothing). Unlike a damaged file, which is kept aside before it
    // is replaced, such a file may be whole: the program does not start on it.
    bool dataFileUnreadable = false;
    std::filesystem::path installFolder;
    std::filesystem::path formsFilePath;
};
