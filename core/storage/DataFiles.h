#pragma once

#include <filesystem>

#include "core/storage/FileSystemAccess.h"

// Where the program's data files are and what became of them when they were read. Memory only:
// nothing of it is saved.
struct DataFiles {
    std::filesystem::path installFolder;
    std::filesystem::path formsFilePath;
    // The file system the files are read and written through: the real one but in tests, which hand
    // in a twin that fails.
    FileSystemAccess* fileSystem = &realFileSystem();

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
};
