#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/StoredPassword.h"
#include "core/UserPrompt.h"
#include "core/storage/CsvFile.h"
#include "core/storage/DataFiles.h"
#include "core/storage/ListState.h"

inline constexpr const char* kUnlockFirstMessage = "You need to unlock 'Stored Passwords'";
inline constexpr const char* kEmptyImportPathMessage = "File path for import is empty. Please try again.";
inline constexpr const char* kEmptyExportPathMessage = "You haven't entered file name.";
inline constexpr const char* kReservedExportPathMessage =
    "This file name is reserved in QuillbrookTokenwerk. Please enter another file name.";

// One entry of a file dialog's list of file types.
struct FileChoice {
    const char* text;
    const char* pattern;
};
// The import file dialog's choices; the 1-based position of the chosen one selects the reader.
inline constexpr FileChoice kImportChoices[] = {
    {"QuillbrookTokenwerk v.2.0 and higher (*.dat)", "*.dat"},
    {"QuillbrookTokenwerk v.1.0-1.5 (*.dat)", "*.dat"},
    {"QuillbrookTokenwerk v.2.0 and higher (*.*)", "*.*"},
    {"Vaultmere Pro v.1.3 and higher (*.dat)", "*.dat"},
    {"Vaultmere Pro v.1.0-1.2 (*.dat)", "*.dat"},
    {"Vaultmere Pro v.1.3 and higher (*.*)", "*.*"},
    {"CSV of Chrome, Edge, Firefox, Bitwarden, KeePassXC or 1Password (*.csv)", "*.csv"},
};
// The choice that reads CSV files (so does any file named *.csv).
inline constexpr int kCsvImportChoice = 7;
// A name ending in .csv is written in the Chrome/Edge CSV layout, any other in the program's own.
inline constexpr FileChoice kExportChoices[] = {
    {"Dat (*.dat)", "*.dat"}, {"CSV, Chrome/Edge layout (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
inline constexpr const char* kExportDefaultExtension = "dat";

// The import file dialog's choices, by 1-based position: odd layouts of the two products share
// the readers, the headerless one is the older layout.
enum class ImportLayout { WithHeader, Headerless };
ImportLayout importLayoutForChoice(int choice);

// Shows "You need to unlock 'Stored Passwords'" and returns true while the list is locked.
bool refuseWhileLocked(LockState lockState, UserPrompt& prompt);

// Appends the records of the file at `path` (spaces at both ends removed) to `list`. On success the
// count is the old count plus the file's; on failure the list is as it was. A list that forms.dat in
// `format`'s layout could not hold is refused; so is an import whose records and the save of
// the grown list would not fit in memory, before anything is built, and one that runs out of memory
// all the same ("Not enough memory to import FILE."). `bytesAfterLastRecord`, when given, gets the
// number of the file's bytes after its last record. True on success.
bool importStoredPasswordsFrom(StoredPasswordList& list, ListFormat format, std::string_view path,
                               ImportLayout layout, UserPrompt& prompt,
                               std::size_t* bytesAfterLastRecord = nullptr,
                               FileSystemAccess& fileSystem = realFileSystem());
// The same for a path as the system's file dialogs give it (any characters, not only the ANSI ones).
bool importStoredPasswordsFromFile(StoredPasswordList& list, ListFormat format,
                                   const std::filesystem::path& path, ImportLayout layout, UserPrompt& prompt,
                                   std::size_t* bytesAfterLastRecord = nullptr,
                                   FileSystemAccess& fileSystem = realFileSystem());

// Appends the records of the CSV file at `path` (spaces at both ends removed) as
// appendCsvStoredPasswords does, with the import's bounds: a file over the size limit, or a list
// forms.dat could not hold after it, is refused and the list is as it was; so is an import that
// runs out of memory. `summary` says what became of the rows. True when records were appended.
bool importCsvStoredPasswordsFromFile(StoredPasswordList& list, ListFormat format,
                                      const std::filesystem::path& path, UserPrompt& prompt,
                                      CsvImportSummary& summary,
                                      FileSystemAccess& fileSystem = realFileSystem());

// True when the path names one of the files an installation folder holds after its first
// character (case-sensitive, as the files are named): settings.dat, forms.dat, preferences.ini,
// tokenwerk.lock, or an Apply's staging file (*.tokenwerk-apply).
bool isReservedExportPath(std::string_view path);

// True when `path`, however spelled, is (or would become) files.installFolder's settings.dat,
// forms.dat or the folder's lock file, whether or not it exists, or a temporary of the write path.
bool isFolderDataFile(const DataFiles& files, const std::filesystem::path& path);

// True when an export to `path` (spaces already removed) is refused as reserved, as below.
bool isRefusedExportPath(const DataFiles& files, const std::filesystem::path& path);

// Writes the whole `list`, never encrypted, to `path` (spaces at both ends removed): in the Chrome/Edge
// CSV layout when the name ends in .csv, else in the program's plain layout. Refuses, as
// reserved, a path whose absolute form, or the file its links lead to (on Windows the system's final
// path of an existing file), names a data file of any folder, and any spelling of the folder's own.
bool exportStoredPasswordsTo(const StoredPasswordList& list, DataFiles& files, std::string_view path,
                             UserPrompt& prompt);
bool exportStoredPasswordsToFile(const StoredPasswordList& list, DataFiles& files,
                                 const std::filesystem::path& path, UserPrompt& prompt);
