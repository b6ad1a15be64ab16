#include "core/storage/ImportExport.h"

#include <filesystem>
#include <iterator>
#include <new>
#include <optional>
#include <string>

#include "core/platform/FinalPath.h"
#include "core/platform/LockedMemory.h"
#include "core/storage/FileIO.h"
#include "core/storage/FolderLock.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/SameFile.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

using NativeView = std::basic_string_view<std::filesystem::path::value_type>;

// Drops only the space character, so tabs stay; text of nothing but spaces becomes empty, which
// the empty-path tests below rely on. The result views the caller's text and must not outlive it.
template <typename Char>
std::basic_string_view<Char> trimSpaces(std::basic_string_view<Char> text) {
    while (!text.empty() && text.front() == Char(' ')) text.remove_prefix(1);
    while (!text.empty() && text.back() == Char(' ')) text.remove_suffix(1);
    return text;
}

// The path without spaces at both ends, worked on the system's own form of the path so that no
// character is lost to a conversion.
std::filesystem::path trimmedPath(const std::filesystem::path& path) {
    return std::filesystem::path(std::filesystem::path::string_type(trimSpaces(NativeView(path.native()))));
}

template <typename Char>
bool containsAfterFirst(std::basic_string_view<Char> path, std::string_view name) {
    // Copying character by character into Char suits only ASCII names such as the two used here.
    // The search starts at index 1, so a match at the very start passes: "forms.dat" is not found,
    // "/forms.dat" is.
    const std::basic_string<Char> wanted(name.begin(), name.end());
    return path.find(wanted, 1) != std::basic_string_view<Char>::npos;
}

// What an installation folder holds: the data files, the lock file and an Apply's staging files.
constexpr const char* kReservedNames[] = {"settings.dat", "forms.dat", "preferences.ini", "tokenwerk.lock",
                                          ".tokenwerk-apply"};

template <typename Char>
bool isReserved(std::basic_string_view<Char> path) {
    for (const char* name : kReservedNames)
        if (containsAfterFirst(path, name)) return true;
    return false;
}

bool isReservedPath(const std::filesystem::path& path) {
    return isReserved(NativeView(path.native()));
}

std::filesystem::path toPath(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

// The Chrome/Edge CSV layout through the one write path, read back as the import reads it.
bool saveCsvStoredPasswords(const StoredPasswordList& list, const std::filesystem::path& path,
                            UserPrompt& prompt, FileSystemAccess& fileSystem) {
    if (const ZeroByteField zero = findZeroByteField(list); zero.field) {
        prompt.report(Severity::error,
                      "Record " + std::to_string(zero.index + 1) + " holds a zero byte in its " + zero.field +
                          ", which a CSV file cannot hold. " + pathForMessages(path) + " was not written.");
        return false;
    }
    try {
        const WipedString bytes(csvExportBytes(list));
        if (const std::uint64_t limit = fileSystem.storedPasswordsFileLimit(); bytes.text.size() > limit) {
            prompt.report(Severity::error,
                          tooLargeText(bytes.text.size(), limit) + " The file was not written.");
            return false;
        }
        const FileResult result = writeFileAtomically(
            path, bytes.text, [&list](std::string_view written) { return csvExportReadsBack(list, written); },
            fileSystem);
        if (!result.ok) {
            prompt.report(Severity::error, fileFailureText(result));
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        prompt.report(Severity::error, "Not enough memory to export " + pathForMessages(path) + ".");
        return false;
    }
}

}  // namespace

ImportLayout importLayoutForChoice(int choice) {
    // A number outside the dialog's positions gives WithHeader.
    return choice == 2 || choice == 5 ? ImportLayout::Headerless : ImportLayout::WithHeader;
}

bool refuseWhileLocked(LockState lockState, UserPrompt& prompt) {
    if (lockState != LockState::Locked) return false;
    prompt.showMessageBox("ATTENTION!", "", kUnlockFirstMessage, kNoticeIcon);
    return true;
}

bool importStoredPasswordsFrom(StoredPasswordList& list, ListFormat format, std::string_view rawPath,
                               ImportLayout layout, UserPrompt& prompt, std::size_t* bytesAfterLastRecord,
                               FileSystemAccess& fileSystem) {
    return importStoredPasswordsFromFile(list, format, toPath(trimSpaces(rawPath)), layout, prompt,
                                         bytesAfterLastRecord, fileSystem);
}

namespace {

// The list as it was before an import that ran out of memory: its records, in storage of their size
// again when that can be had.
void restoreList(StoredPasswordList& list, std::size_t oldSize) {
    list.resize(oldSize);
    try {
        StoredPasswordList fitted(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        list.swap(fitted);
    } catch (const std::bad_alloc&) {
        // The records are all there; only the larger storage is kept.
    }
}

// What the list could not store is refused before anything changes: the records from `oldSize` on
// go again. True when the list keeps them.
bool keepOnlyWhatFits(StoredPasswordList& list, std::size_t oldSize, ListFormat format,
                      const std::filesystem::path& path, UserPrompt& prompt, std::uint64_t limit) {
    std::string refusal;
    if (const ZeroByteField zero = findZeroByteField(list, oldSize); zero.field) {
        refusal = "Record " + std::to_string(zero.index - oldSize + 1) + " of " + pathForMessages(path) +
                  " holds a zero byte in its " + zero.field +
                  ", which a stored password cannot hold. Nothing was imported.";
    } else {
        const std::uint64_t size = format == ListFormat::Encrypted ? encryptedStoredPasswordsSize(list)
                                                                   : plainStoredPasswordsSize(list);
        if (size > limit) refusal = tooLargeText(size, limit, true) + " Nothing was imported.";
    }
    if (!refusal.empty()) {
        list.resize(oldSize);
        prompt.report(Severity::error, refusal);
        return false;
    }
    return true;
}

bool appendRecordsOf(StoredPasswordList& list, ListFormat format, const std::filesystem::path& path,
                     ImportLayout layout, UserPrompt& prompt, std::size_t* bytesAfterLastRecord,
                     FileSystemAccess& fileSystem) {
    const std::size_t oldSize = list.size();
    const ImportOptions options{format, bytesAfterLastRecord, &fileSystem};
    const bool loaded = layout == ImportLayout::Headerless
                            ? importVersion1StoredPasswords(list, path, prompt, options)
                            : importPlainStoredPasswords(list, path, prompt, options);
    if (!loaded) return false;
    return keepOnlyWhatFits(list, oldSize, format, path, prompt, fileSystem.storedPasswordsFileLimit());
}

template <typename Append>
bool importWithinMemory(StoredPasswordList& list, const std::filesystem::path& rawPath, UserPrompt& prompt,
                        const Append& append) {
    const std::filesystem::path path = trimmedPath(rawPath);
    if (path.empty()) {
        prompt.report(Severity::warning, kEmptyImportPathMessage);
        return false;
    }
    const std::size_t oldSize = list.size();
    try {
        return append(path);
    } catch (const std::bad_alloc&) {
        // The estimate asked for less than the system could give after all (another process took
        // it meanwhile): the list goes back to what it was.
        restoreList(list, oldSize);
        prompt.report(Severity::error, notEnoughMemoryToImportText(path));
        return false;
    }
}

}  // namespace

bool importStoredPasswordsFromFile(StoredPasswordList& list, ListFormat format,
                                   const std::filesystem::path& rawPath, ImportLayout layout,
                                   UserPrompt& prompt, std::size_t* bytesAfterLastRecord,
                                   FileSystemAccess& fileSystem) {
    return importWithinMemory(list, rawPath, prompt, [&](const std::filesystem::path& path) {
        return appendRecordsOf(list, format, path, layout, prompt, bytesAfterLastRecord, fileSystem);
    });
}

bool importCsvStoredPasswordsFromFile(StoredPasswordList& list, ListFormat format,
                                      const std::filesystem::path& rawPath, UserPrompt& prompt,
                                      CsvImportSummary& summary, FileSystemAccess& fileSystem) {
    summary = {};
    return importWithinMemory(list, rawPath, prompt, [&](const std::filesystem::path& path) {
        // The file's bytes, its rows as records and the grown list: a file that could not be held so
        // is refused before anything is read.
        std::error_code sizeError;
        const std::uintmax_t fileSize = std::filesystem::file_size(path, sizeError);
        if (!sizeError && fileSize <= fileSystem.storedPasswordsFileLimit() &&
            4 * fileSize + list.size() * sizeof(StoredPassword) > fileSystem.availableMemory()) {
            prompt.report(Severity::error, notEnoughMemoryToImportText(path));
            return false;
        }
        FileResult result;
        std::optional<std::string> bytes =
            readWholeFile(path, result, fileSystem.storedPasswordsFileLimit(), fileSystem);
        if (!bytes) {
            prompt.report(Severity::error, fileFailureText(result));
            return false;
        }
        const WipedString text(std::move(*bytes));
        const std::size_t oldSize = list.size();
        if (!appendCsvStoredPasswords(list, text.text, path, prompt, summary)) return false;
        if (keepOnlyWhatFits(list, oldSize, format, path, prompt, fileSystem.storedPasswordsFileLimit()))
            return true;
        summary = {};
        return false;
    });
}

bool isReservedExportPath(std::string_view path) {
    return isReserved(path);
}

bool isFolderDataFile(const DataFiles& files, const std::filesystem::path& path) {
    const std::filesystem::path lockFile =
        files.installFolder.empty() ? std::filesystem::path{} : files.installFolder / kFolderLockFileName;
    for (const std::filesystem::path& file :
         {settingsFilePath(files), files.formsFilePath, encryptedFormsPath(files), lockFile})
        if (!file.empty() && isSameFile(path, file)) return true;
    if (!files.installFolder.empty()) {
        for (const char* name : kFolderDataFileNames)
            if (isSameFile(path, files.installFolder / name)) return true;
    }
    // The write path's temporaries are removed as leftovers by the next write beside them.
    return isTemporaryName(path.filename()) || isTemporaryName(reachedPath(path).filename());
}

bool isRefusedExportPath(const DataFiles& files, const std::filesystem::path& path) {
    // The rule looks after the first character, as for the save dialog's absolute paths: so it is
    // given the absolute path, else a bare "forms.dat" would pass it. It holds for the file a link
    // leads to as well: a link of another name must not replace another folder's forms.dat.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::optional<std::filesystem::path> final = platform::finalPath(path);
    return isReservedPath(error ? path : absolute) || isReservedPath(reachedPath(path)) ||
           (final && isReservedPath(*final)) || isFolderDataFile(files, path);
}

bool exportStoredPasswordsTo(const StoredPasswordList& list, DataFiles& files, std::string_view rawPath,
                             UserPrompt& prompt) {
    return exportStoredPasswordsToFile(list, files, toPath(trimSpaces(rawPath)), prompt);
}

bool exportStoredPasswordsToFile(const StoredPasswordList& list, DataFiles& files,
                                 const std::filesystem::path& rawPath, UserPrompt& prompt) {
    const std::filesystem::path path = trimmedPath(rawPath);
    if (path.empty()) {
        prompt.report(Severity::warning, kEmptyExportPathMessage);
        return false;
    }
    if (isRefusedExportPath(files, path)) {
        prompt.report(Severity::warning, kReservedExportPathMessage);
        return false;
    }
    if (isCsvPath(path)) return saveCsvStoredPasswords(list, path, prompt, *files.fileSystem);
    return savePlainStoredPasswords(list, files, path, prompt);
}
