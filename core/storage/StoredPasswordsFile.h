#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"
#include "core/UserPrompt.h"
#include "core/storage/DataFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/FormsFile.h"
#include "core/storage/StoredPasswordRecords.h"
#include "core/storage/StoredPasswordsKeys.h"

// What an import is told besides its file: the layout forms.dat is saved in after it (ListFormat::Plain
// or ListFormat::Encrypted), since that save needs memory too, and where to put the number of bytes
// after the file's last record.
struct ImportOptions {
    ListFormat format = ListFormat::Plain;
    std::size_t* bytesAfterLastRecord = nullptr;
    FileSystemAccess* fileSystem = &realFileSystem();
};

// Loads append the file's records to `list`. A file that is damaged (negative or impossible
// counts, cut short) is reported, named, and nothing is appended; so is one whose records, with
// the save after an import, would not fit in the memory there is. The start-up loads read forms.dat
// and mark in `files` what became of it; the imports read any file and mark nothing.
bool loadPlainStoredPasswords(StoredPasswordList& list, DataFiles& files, UserPrompt& prompt);
bool importPlainStoredPasswords(StoredPasswordList& list, const std::filesystem::path& path,
                                UserPrompt& prompt, const ImportOptions& options = {});
bool importVersion1StoredPasswords(StoredPasswordList& list, const std::filesystem::path& path,
                                   UserPrompt& prompt, const ImportOptions& options = {});
// "Not enough memory to import FILE."
std::string notEnoughMemoryToImportText(const std::filesystem::path& path);
// `settings` tells which encrypted format forms.dat is in.
bool loadEncryptedStoredPasswords(StoredPasswordList& list, const SavedSettings& settings, DataFiles& files,
                                  const StoredPasswordsKeys& keys, UserPrompt& prompt);
// The same with forms.dat read already: its bytes, or without them the read's failure in `result`.
bool loadEncryptedStoredPasswords(StoredPasswordList& list, const SavedSettings& settings, DataFiles& files,
                                  const StoredPasswordsKeys& keys, const std::optional<std::string>& bytes,
                                  FileResult result, UserPrompt& prompt);

// Saves write the whole list through the one write path and check the new file with the reader
// (for the encrypted list: decrypted with the key in hand and parsed) before it replaces anything;
// a forms.dat that was not read, or held more than its records, is kept aside first. A list over
// the size limit, or (encrypted) with a zero byte in a field, is refused with a message and nothing
// is written.
bool savePlainStoredPasswords(const StoredPasswordList& list, DataFiles& files,
                              const std::filesystem::path& path, UserPrompt& prompt);
bool saveEncryptedStoredPasswords(const StoredPasswordList& list, const SavedSettings& settings,
                                  DataFiles& files, const StoredPasswordsKeys& keys, UserPrompt& prompt);

// forms.dat's bytes for `list` (plain, or encrypted with the key in `keys` in the format `settings`
// names) with the check the written file must pass, which reads the list and the keys and so lives
// no longer.
// Nothing, after the reason was reported, for a list that cannot be written: over the size limit of
// the file system it goes to, or encrypted with a zero byte in a field.
struct FormsFileImage {
    std::string bytes;
    ReadBackCheck readBack;
};
std::optional<FormsFileImage> formsFileImage(const StoredPasswordList& list, const SavedSettings& settings,
                                             const StoredPasswordsKeys& keys, bool encrypted,
                                             UserPrompt& prompt,
                                             FileSystemAccess& fileSystem = realFileSystem());

// "The stored passwords take 629 MB, more than the 512 MB a password file can hold."; after an
// import, "... would take ...".
std::string tooLargeText(std::uint64_t bytes, std::uint64_t limit, bool afterImport = false);
