#include "core/storage/StoredPasswordsFile.h"

#include <optional>

#include "core/platform/LockedMemory.h"
#include "core/storage/BinaryReader.h"
#include "core/storage/CipherFile.h"
#include "core/storage/FileIO.h"
#include "core/storage/StrongFormsFile.h"
#include "core/storage/StrongStoredPasswords.h"

namespace {

void reportError(UserPrompt& prompt, const std::string& text) {
    prompt.report(Severity::error, text);
}

enum class FileRead { read, absent, unreadable };

// The file's bytes. Only a missing file is absent, silently; one that is there but cannot be read is
// reported with its name and the reason, and is never taken for an empty list.
FileRead readStoredPasswordsFile(const std::filesystem::path& path, UserPrompt& prompt, std::string& bytes,
                                 FileSystemAccess& fileSystem) {
    FileResult result;
    auto read = readWholeFile(path, result, static_cast<std::size_t>(fileSystem.storedPasswordsFileLimit()),
                              fileSystem);
    if (read) {
        bytes = std::move(*read);
        return FileRead::read;
    }
    noticeReplacementBeside(path, result);
    if (result.absent) return FileRead::absent;
    reportError(prompt, fileFailureText(result));
    return FileRead::unreadable;
}

class SilentPrompt final : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return false; }
};

bool replaceFormsFile(DataFiles& files, const std::filesystem::path& path, std::string_view bytes,
                      const ReadBackCheck& readBack, UserPrompt& prompt) {
    if (const std::uint64_t limit = files.fileSystem->storedPasswordsFileLimit(); bytes.size() > limit) {
        reportError(prompt, tooLargeText(bytes.size(), limit) + " The file was not written.");
        return false;
    }
    const bool isFormsFile = path == files.formsFilePath || path == encryptedFormsPath(files);
    if (isFormsFile && (files.formsFileUnread || files.formsFileToKeep)) {
        if (const FileResult kept = keepAsideBeforeReplacing(path, *files.fileSystem); !kept.ok) {
            reportError(prompt, fileFailureText(kept));
            return false;
        }
    }
    const FileResult result = writeFileAtomically(path, bytes, readBack, *files.fileSystem);
    if (!result.ok) {
        reportError(prompt, fileFailureText(result));
        return false;
    }
    if (isFormsFile) files.formsFileUnread = files.formsFileToKeep = false;
    return true;
}

// The memory `records` more records of `textBytes` bytes of text in all take in the list: their
// record objects (the list's storage is reserved whole, the `kept` records already there move
// once), and every field too long to live in its object, with the allocator's own bytes.
std::uint64_t listMemoryFor(std::uint64_t kept, std::uint64_t records, std::uint64_t textBytes) {
    return (kept + records) * sizeof(StoredPassword) + 2 * textBytes;
}

std::string megabytes(std::uint64_t n) {
    return std::to_string((n + (1u << 20) - 1) >> 20) + " MB";
}

// The refusal of a file whose records would not fit in the memory there is; empty when they fit.
std::string memoryRefusal(const std::filesystem::path& path, std::uint64_t records, std::uint64_t needed,
                          FileSystemAccess& fileSystem) {
    const std::uint64_t available = fileSystem.availableMemory();
    if (needed <= available) return {};
    return pathForMessages(path) + " could not be read: its " + std::to_string(records) +
           " records need about " + megabytes(needed) + " of memory, more than the " + megabytes(available) +
           " available.";
}

// What a field of `length` bytes takes on the heap beyond its string object: nothing while it fits
// the object's own buffer, else its bytes and closing zero with the allocator's header, rounded up
// as the allocator rounds them.
std::uint64_t fieldHeapBytes(std::uint64_t length) {
    static const std::uint64_t inObject = std::string().capacity();
    return length <= inObject ? 0 : (length + 1 + 2 * sizeof(void*) + 15) / 16 * 16;
}

std::uint64_t listHeapBytes(const StoredPasswordList& list) {
    std::uint64_t bytes = 0;
    for (const StoredPassword& record : list)
        bytes += fieldHeapBytes(record.nameLogin.size()) + fieldHeapBytes(record.password.size()) +
                 fieldHeapBytes(record.url.size());
    return bytes;
}

// The plain records after the count, walked without building anything: how many are whole, what
// their fields take on the heap and how many bytes follow the last.
struct PlainWalk {
    std::size_t wholeRecords = 0;
    std::uint64_t heapBytes = 0;
    std::size_t extraBytes = 0;
};
PlainWalk walkPlainRecords(BinaryReader& r, std::size_t count) {
    PlainWalk walk;
    for (; walk.wholeRecords < count; ++walk.wholeRecords) {
        for (int field = 0; field < 3; ++field) {
            const std::int32_t length = r.int32();
            if (length < 0 || !r.ok()) return walk;
            r.raw(static_cast<std::size_t>(length));
            if (!r.ok()) return walk;
            walk.heapBytes += fieldHeapBytes(static_cast<std::uint64_t>(length));
        }
    }
    walk.extraBytes = r.remaining();
    return walk;
}

// The memory an import asks for beyond what is in use, at its peak: the list's new storage (reserved
// whole, beside the old one while the kept records move into it) and the new fields; then the save
// of the grown list in `format`'s layout, which holds the file's bytes and reads them back
// (each string grown as it is read, up to three times its size while it grows). An encrypted save
// also holds the text it encrypts and checks the file by decrypting it into a second list.
std::uint64_t importMemoryFor(const StoredPasswordList& list, std::uint64_t records, std::uint64_t heapBytes,
                              std::uint64_t recordBytes, ListFormat format) {
    const std::uint64_t objects = (list.size() + records) * sizeof(StoredPassword);
    const std::uint64_t grown = objects + list.size() * sizeof(StoredPassword) + heapBytes;
    const std::uint64_t fileBytes = plainStoredPasswordsSize(list) + recordBytes;
    if (format != ListFormat::Encrypted) return grown + 4 * fileBytes;
    return grown + 5 * fileBytes + 3 * objects + listHeapBytes(list) + heapBytes;
}

// How a damaged file is named: forms.dat at start-up as the system names it, an import file by its
// path and what is wrong with it.
std::string damagedText(const std::filesystem::path& path, bool importing, const std::string& fault) {
    if (!importing) return kCorruptedFormsMessage;
    return pathForMessages(path) + " is damaged: " + fault + ". Nothing was imported.";
}

enum class Take { taken, damaged, tooLarge };

// Appends the plain records of `bytes` to the list, decoded into it directly: the records are
// walked first (a record costs at least its 12 bytes of lengths), and the memory they and, for an
// import, the save after it need is asked for before anything is built. On any failure the list is
// as it was.
Take takeRecords(StoredPasswordList& list, std::string_view bytes, const std::filesystem::path& path,
                 UserPrompt& prompt, FileSystemAccess& fileSystem, const ImportOptions* import,
                 std::size_t* extraBytes = nullptr) {
    BinaryReader r(bytes);
    const std::int32_t count = r.int32();
    if (!r.ok() || count < 0 || static_cast<std::size_t>(count) > r.remaining() / kSmallestPlainRecord) {
        reportError(prompt,
                    damagedText(path, import != nullptr,
                                !r.ok()     ? std::string("it ends before its record count")
                                : count < 0 ? "its record count is negative (" + std::to_string(count) + ")"
                                            : "it claims " + std::to_string(count) +
                                                  (count == 1 ? " record" : " records") +
                                                  ", more than the rest of the file can hold"));
        return Take::damaged;
    }
    const auto records = static_cast<std::size_t>(count);
    BinaryReader walker = r;
    const PlainWalk walk = walkPlainRecords(walker, records);
    if (walk.wholeRecords < records) {
        reportError(prompt, damagedText(path, import != nullptr,
                                        "it ends inside record " + std::to_string(walk.wholeRecords + 1) +
                                            " of " + std::to_string(records)));
        return Take::damaged;
    }
    const std::size_t kept = list.size();
    if (import) {
        const std::uint64_t needed =
            importMemoryFor(list, records, walk.heapBytes, r.remaining() - walk.extraBytes, import->format);
        if (const std::uint64_t available = fileSystem.availableMemory(); needed > available) {
            reportError(prompt, notEnoughMemoryToImportText(path) + " Its " + std::to_string(records) +
                                    " records need about " + megabytes(needed) + ", more than the " +
                                    megabytes(available) + " available.");
            return Take::tooLarge;
        }
    } else if (const std::string refusal = memoryRefusal(
                   path, records,
                   listMemoryFor(kept, records, r.remaining() - records * kSmallestPlainRecord), fileSystem);
               !refusal.empty()) {
        reportError(prompt, refusal);
        return Take::tooLarge;
    }
    list.reserve(kept + records);
    for (std::size_t i = 0; i < records && r.ok(); ++i) {
        StoredPassword& record = list.emplace_back();
        record.nameLogin = r.string();
        record.password = r.string();
        record.url = r.string();
    }
    if (!r.ok()) {
        for (std::size_t i = kept; i < list.size(); ++i)
            for (std::string* field : {&list[i].nameLogin, &list[i].password, &list[i].url})
                wipeString(*field);
        list.resize(kept);
        reportError(prompt, damagedText(path, import != nullptr, "its records are cut short"));
        return Take::damaged;
    }
    if (extraBytes) *extraBytes = r.remaining();
    return Take::taken;
}

}  // namespace

std::string notEnoughMemoryToImportText(const std::filesystem::path& path) {
    return "Not enough memory to import " + pathForMessages(path) + ".";
}

std::string tooLargeText(std::uint64_t bytes, std::uint64_t limit, bool afterImport) {
    return std::string(afterImport ? "With the imported records the stored passwords would take "
                                   : "The stored passwords take ") +
           megabytes(bytes) + ", more than the " + megabytes(limit) + " a password file can hold.";
}

namespace {

// Appends the plain records of the file at `path`: forms.dat at start-up (then `startup` gets what
// became of it), any file for an import.
bool loadPlainFile(StoredPasswordList& list, const std::filesystem::path& path, DataFiles* startup,
                   UserPrompt& prompt, const ImportOptions* import = nullptr) {
    WipedString read;  // the records in the clear
    std::string& bytes = read.text;
    FileSystemAccess& fileSystem = startup ? *startup->fileSystem : *import->fileSystem;
    switch (readStoredPasswordsFile(path, prompt, bytes, fileSystem)) {
        case FileRead::absent:
            return false;
        case FileRead::unreadable:
            if (startup) startup->formsFileUnread = startup->dataFileUnreadable = true;
            return false;
        case FileRead::read:
            break;
    }
    if (startup && startup->settingsFileMissing) {
        startup->formsFileUnread = true;
        return false;
    }
    const std::string_view view(bytes);
    if (view.substr(0, kFormsHeader.size()) != kFormsHeader) {
        reportError(prompt, startup ? kCorruptedFormsMessage : kWrongFormatMessage);
        if (startup) startup->formsFileUnread = true;
        return false;
    }
    std::size_t extraBytes = 0;
    switch (
        takeRecords(list, view.substr(kFormsHeader.size()), path, prompt, fileSystem, import, &extraBytes)) {
        case Take::damaged:
            if (startup) startup->formsFileUnread = true;
            return false;
        case Take::tooLarge:
            if (startup) startup->formsFileUnread = startup->dataFileUnreadable = true;
            return false;
        case Take::taken:
            break;
    }
    // Bytes after the last record are not part of the list: the file is kept before a save drops them.
    if (startup && extraBytes > 0) startup->formsFileToKeep = true;
    if (import && import->bytesAfterLastRecord) *import->bytesAfterLastRecord = extraBytes;
    return true;
}

}  // namespace

bool loadPlainStoredPasswords(StoredPasswordList& list, DataFiles& files, UserPrompt& prompt) {
    return loadPlainFile(list, files.formsFilePath, &files, prompt);
}

bool importPlainStoredPasswords(StoredPasswordList& list, const std::filesystem::path& path,
                                UserPrompt& prompt, const ImportOptions& options) {
    return loadPlainFile(list, path, nullptr, prompt, &options);
}

bool importVersion1StoredPasswords(StoredPasswordList& list, const std::filesystem::path& path,
                                   UserPrompt& prompt, const ImportOptions& options) {
    WipedString read;  // the records in the clear
    std::string& bytes = read.text;
    if (readStoredPasswordsFile(path, prompt, bytes, *options.fileSystem) != FileRead::read) return false;
    if (std::string_view(bytes).substr(0, kFormsHeader.size()) == kFormsHeader) {
        reportError(prompt, kWrongFormatMessage);
        return false;
    }
    std::size_t extraBytes = 0;
    if (takeRecords(list, bytes, path, prompt, *options.fileSystem, &options, &extraBytes) != Take::taken)
        return false;
    if (options.bytesAfterLastRecord) *options.bytesAfterLastRecord = extraBytes;
    return true;
}

bool loadEncryptedStoredPasswords(StoredPasswordList& list, const SavedSettings& settings, DataFiles& files,
                                  const StoredPasswordsKeys& keys, UserPrompt& prompt) {
    FileResult result;
    FileSystemAccess& fileSystem = *files.fileSystem;
    const auto bytes =
        readWholeFile(encryptedFormsPath(files), result,
                      static_cast<std::size_t>(fileSystem.storedPasswordsFileLimit()), fileSystem);
    return loadEncryptedStoredPasswords(list, settings, files, keys, bytes, std::move(result), prompt);
}

bool loadEncryptedStoredPasswords(StoredPasswordList& list, const SavedSettings& settings, DataFiles& files,
                                  const StoredPasswordsKeys& keys, const std::optional<std::string>& read,
                                  FileResult result, UserPrompt& prompt) {
    if (!read) {
        noticeReplacementBeside(encryptedFormsPath(files), result);
        if (result.absent) return false;
        reportError(prompt, fileFailureText(result));
        files.formsFileUnread = files.dataFileUnreadable = true;
        return false;
    }
    const std::string& bytes = *read;
    if (files.settingsFileMissing) {
        files.formsFileUnread = true;
        return false;
    }
    if (hasStrongFormsHeader(bytes) || usesStrongKey(settings))
        return loadStrongStoredPasswords(list, files, keys, bytes, prompt);
    // A plain list where an encrypted one belongs would decrypt to noise: it is kept, not read.
    if (std::string_view(bytes).substr(0, kFormsHeader.size()) == kFormsHeader) {
        reportError(prompt, kCorruptedFormsMessage);
        files.formsFileUnread = true;
        return false;
    }
    CipherFile cipher;
    cipher.keyHex = keys.compatibleKey();
    cipher.ivHex = keys.compatibleIv();
    const bool decrypted = cipher.decryptBytes(bytes, prompt);
    // The records the text announces (at most one per three commas) are built in two lists, one
    // kept, then moved to the list: memory for that is asked for before any of it.
    const std::string_view text = cipher.plainText;
    const std::uint64_t announced = std::min<std::uint64_t>(
        std::max<std::int64_t>(textRecordCount(text).value_or(0), 0), text.size() / 3);
    if (const std::string refusal =
            memoryRefusal(encryptedFormsPath(files), announced,
                          listMemoryFor(list.size(), 3 * announced, text.size()), *files.fileSystem);
        decrypted && !refusal.empty()) {
        reportError(prompt, refusal);
        files.formsFileUnread = files.dataFileUnreadable = true;
        return false;
    }
    WipedRecords decoded;
    std::vector<StoredPassword>& records = decoded.records;
    // A cut file, another key's or random bytes: never taken for an empty list.
    if (!decrypted || !cipher.decryptedWhole || !decodeStoredPasswordsText(cipher.plainText, records)) {
        if (decrypted) reportError(prompt, kCorruptedFormsMessage);
        files.formsFileUnread = true;
        return false;
    }
    if (list.empty()) {
        list = std::move(records);
    } else {
        list.insert(list.end(), std::make_move_iterator(records.begin()),
                    std::make_move_iterator(records.end()));
    }
    return true;
}

namespace {
// The new file reads back as a plain list of exactly the records written.
ReadBackCheck plainReadBack(std::size_t count) {
    // Walked, not built: a second copy of the list would double what a save needs.
    return [count](std::string_view bytes) {
        if (bytes.substr(0, kFormsHeader.size()) != kFormsHeader) return false;
        BinaryReader r(bytes.substr(kFormsHeader.size()));
        const std::int32_t written = r.int32();
        if (!r.ok() || written < 0 || static_cast<std::size_t>(written) != count) return false;
        const PlainWalk walk = walkPlainRecords(r, count);
        return walk.wholeRecords == count && walk.extraBytes == 0;
    };
}
}  // namespace

bool savePlainStoredPasswords(const StoredPasswordList& list, DataFiles& files,
                              const std::filesystem::path& path, UserPrompt& prompt) {
    return replaceFormsFile(files, path, encodePlainStoredPasswords(list), plainReadBack(list.size()),
                            prompt);
}

std::optional<FormsFileImage> formsFileImage(const StoredPasswordList& list, const SavedSettings& settings,
                                             const StoredPasswordsKeys& keys, bool encrypted,
                                             UserPrompt& prompt, FileSystemAccess& fileSystem) {
    const std::uint64_t limit = fileSystem.storedPasswordsFileLimit();
    if (!encrypted) {
        const std::uint64_t size = plainStoredPasswordsSize(list);
        if (size > limit) {
            reportError(prompt, tooLargeText(size, limit) + " forms.dat was not written.");
            return std::nullopt;
        }
        return FormsFileImage{encodePlainStoredPasswords(list), plainReadBack(list.size())};
    }
    if (usesStrongKey(settings)) {
        // The plain layout's records, with the strong header, parameters, salt, nonce and tag.
        const std::uint64_t size = plainStoredPasswordsSize(list) - kFormsHeader.size() + 99;
        if (size > limit) {
            reportError(prompt, tooLargeText(size, limit) + " forms.dat was not written.");
            return std::nullopt;
        }
        std::optional<StrongImage> strong = strongFormsImage(list, keys, prompt);
        if (!strong) return std::nullopt;
        return FormsFileImage{std::move(strong->bytes), std::move(strong->readBack)};
    }
    // A zero byte ends a decrypted block's text: such a field would make the whole list unreadable.
    if (const ZeroByteField zero = findZeroByteField(list); zero.field) {
        reportError(prompt, "Record " + std::to_string(zero.index + 1) + " holds a zero byte in its " +
                                zero.field +
                                ", which an encrypted list cannot store. forms.dat was not written.");
        return std::nullopt;
    }
    const std::uint64_t size = encryptedStoredPasswordsSize(list);
    if (size > limit) {
        reportError(prompt, tooLargeText(size, limit) + " forms.dat was not written.");
        return std::nullopt;
    }
    CipherFile cipher;
    cipher.keyHex = keys.compatibleKey();
    cipher.ivHex = keys.compatibleIv();
    cipher.plainText = encodeStoredPasswordsText(list);
    std::optional<std::string> bytes = cipher.encrypt(prompt);
    if (!bytes) return std::nullopt;
    ReadBackCheck readBack = [&list, &keys](std::string_view written) {
        CipherFile check;
        check.keyHex = keys.compatibleKey();
        check.ivHex = keys.compatibleIv();
        SilentPrompt silent;
        WipedRecords read;
        return check.decryptBytes(written, silent) && check.decryptedWhole &&
               decodeStoredPasswordsText(check.plainText, read.records) && read.records == list;
    };
    return FormsFileImage{std::move(*bytes), std::move(readBack)};
}

bool saveEncryptedStoredPasswords(const StoredPasswordList& list, const SavedSettings& settings,
                                  DataFiles& files, const StoredPasswordsKeys& keys, UserPrompt& prompt) {
    const std::optional<FormsFileImage> image =
        formsFileImage(list, settings, keys, true, prompt, *files.fileSystem);
    if (!image) return false;
    const std::filesystem::path path = encryptedFormsPath(files);
    if (files.formsFileUnread || files.formsFileToKeep) {
        if (const FileResult kept = keepAsideBeforeReplacing(path, *files.fileSystem); !kept.ok) {
            reportError(prompt, fileFailureText(kept));
            return false;
        }
    }
    const FileResult written = writeFileAtomically(path, image->bytes, image->readBack, *files.fileSystem);
    if (!written.ok) {
        reportError(prompt, fileFailureText(written));
        return false;
    }
    files.formsFileUnread = files.formsFileToKeep = false;
    return true;
}
