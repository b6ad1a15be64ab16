#include "core/storage/StoredPasswordsFile.h"

#include <cctype>
#include <optional>

#include "core/platform/LockedMemory.h"
#include "core/platform/Memory.h"
#include "core/storage/BinaryReader.h"
#include "core/storage/CipherFile.h"
#include "core/storage/FileIO.h"
#include "core/storage/StrongFormsFile.h"
#include "core/storage/StrongStoredPasswords.h"

namespace {

constexpr std::size_t kSmallestRecord = 3 * 4;  // three empty strings
constexpr std::size_t kBlockBytes = CipherFile::kBlockBytes;

// The encrypted text separates fields with commas and knows no escaping. A field that holds a
// comma (or the quote byte) is therefore written between two quote bytes, a quote byte inside it
// doubled; every other field is written as it is, so a list without such fields gives exactly
// the plain comma-separated text. The quote byte is a control character nobody types into a name,
// password or address, so text written without quoting reads back unchanged.
constexpr char kQuote = '\x01';

void reportError(UserPrompt& prompt, const std::string& text) {
    prompt.report(Severity::error, text);
}

enum class FileRead { read, absent, unreadable };

// The file's bytes. Only a missing file is absent, silently; one that is there but cannot be read is
// reported with its name and the reason, and is never taken for an empty list.
FileRead readStoredPasswordsFile(const std::filesystem::path& path, UserPrompt& prompt, std::string& bytes) {
    FileResult result;
    auto read = readWholeFile(path, result, static_cast<std::size_t>(storedPasswordsFileLimit()));
    if (read) {
        bytes = std::move(*read);
        return FileRead::read;
    }
    noticeReplacementBeside(path, result);
    if (result.absent) return FileRead::absent;
    reportError(prompt, fileFailureText(result));
    return FileRead::unreadable;
}

void appendField(std::string& text, const std::string& field) {
    if (field.find(',') == std::string::npos && field.find(kQuote) == std::string::npos) {
        text += field;
    } else {
        text += kQuote;
        for (char c : field) {
            if (c == kQuote) text += kQuote;
            text += c;
        }
        text += kQuote;
    }
    text += ',';
}

// Reads one field starting at `pos`; on success `pos` is just past its closing comma. With
// `quoting`, a field written between quote bytes is unquoted; the writer quotes only fields that
// hold a comma or the quote byte, so anything else that looks quoted is plain text.
// Appends `c` to a field being decoded; when the field must move to a larger buffer, the one it
// leaves is wiped first.
void appendToSecret(std::string& text, char c) {
    if (text.size() == text.capacity()) {
        std::string larger;
        larger.reserve(2 * text.capacity() + 1);
        larger.assign(text);
        wipeString(text);
        text = std::move(larger);
    }
    text.push_back(c);
}

bool readField(std::string_view text, std::size_t& pos, std::string& field, bool quoting) {
    if (quoting && pos < text.size() && text[pos] == kQuote) {
        WipedString quoted;
        for (std::size_t i = pos + 1; i < text.size(); ++i) {
            if (text[i] != kQuote) {
                appendToSecret(quoted.text, text[i]);
            } else if (i + 1 < text.size() && text[i + 1] == kQuote) {
                appendToSecret(quoted.text, kQuote);
                ++i;
            } else {
                if (i + 1 < text.size() && text[i + 1] == ',' &&
                    quoted.text.find_first_of(std::string_view(",\x01", 2)) != std::string::npos) {
                    wipeString(field);
                    field = std::move(quoted.text);
                    pos = i + 2;
                    return true;
                }
                break;  // not a quoted field after all: read it as plain text
            }
        }
    }
    const std::size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) return false;
    field.assign(text.substr(pos, comma - pos));
    pos = comma + 1;
    return true;
}

enum class TextParse { Complete, FieldsMissing, ExtraText };

// Reads `count` records from `pos`.
TextParse readRecords(std::string_view text, std::size_t pos, std::int64_t count, bool quoting,
                      std::vector<StoredPassword>& records) {
    wipeRecords(records);
    // Whole at once: a list grown record by record leaves moved records behind in the memory it
    // gives back. The caller bounded the count by the text's size.
    records.reserve(static_cast<std::size_t>(count));
    bool complete = true;
    for (std::int64_t i = 0; i < count; ++i) {
        StoredPassword record;
        for (std::string* field : {&record.nameLogin, &record.password, &record.url})
            if (complete && !readField(text, pos, *field, quoting)) complete = false;
        records.push_back(std::move(record));
    }
    if (!complete) return TextParse::FieldsMissing;
    // Only the space padding of the last block may follow the last field.
    const std::string_view rest = text.substr(pos);
    if (rest.size() >= kBlockBytes || rest.find_first_not_of(' ') != std::string_view::npos)
        return TextParse::ExtraText;
    return TextParse::Complete;
}

// The record count in front of the first comma: leading blanks, a sign and digits, nothing else
// (the writer puts only digits there); nothing when it is not such a number.
std::optional<std::int64_t> leadingCount(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        if (value < (std::int64_t{1} << 40)) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

class SilentPrompt final : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return false; }
};

std::uint64_t quotedLength(const std::string& field) {
    if (field.find(',') == std::string::npos && field.find(kQuote) == std::string::npos) return field.size();
    std::uint64_t length = field.size() + 2;
    for (char c : field) length += c == kQuote;
    return length;
}

bool replaceFormsFile(DataFiles& files, const std::filesystem::path& path, std::string_view bytes,
                      const ReadBackCheck& readBack, UserPrompt& prompt) {
    if (bytes.size() > storedPasswordsFileLimit()) {
        reportError(prompt, tooLargeText(bytes.size()) + " The file was not written.");
        return false;
    }
    const bool isFormsFile = path == files.formsFilePath || path == encryptedFormsPath(files);
    if (isFormsFile && (files.formsFileUnread || files.formsFileToKeep)) {
        if (const FileResult kept = keepAsideBeforeReplacing(path); !kept.ok) {
            reportError(prompt, fileFailureText(kept));
            return false;
        }
    }
    const FileResult result = writeFileAtomically(path, bytes, readBack);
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
std::string memoryRefusal(const std::filesystem::path& path, std::uint64_t records, std::uint64_t needed) {
    const std::uint64_t available = platform::availableMemory();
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
                 UserPrompt& prompt, const ImportOptions* import, std::size_t* extraBytes = nullptr) {
    BinaryReader r(bytes);
    const std::int32_t count = r.int32();
    if (!r.ok() || count < 0 || static_cast<std::size_t>(count) > r.remaining() / kSmallestRecord) {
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
        if (const std::uint64_t available = platform::availableMemory(); needed > available) {
            reportError(prompt, notEnoughMemoryToImportText(path) + " Its " + std::to_string(records) +
                                    " records need about " + megabytes(needed) + ", more than the " +
                                    megabytes(available) + " available.");
            return Take::tooLarge;
        }
    } else if (const std::string refusal = memoryRefusal(
                   path, records, listMemoryFor(kept, records, r.remaining() - records * kSmallestRecord));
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

std::uint64_t plainStoredPasswordsSize(const StoredPasswordList& list) {
    std::uint64_t size = kFormsHeader.size() + 4;
    for (const StoredPassword& record : list)
        size += 12 + record.nameLogin.size() + record.password.size() + record.url.size();
    return size;
}

std::uint64_t encryptedStoredPasswordsSize(const StoredPasswordList& list) {
    std::uint64_t size = std::to_string(list.size()).size() + 1;
    for (const StoredPassword& record : list)
        size += quotedLength(record.nameLogin) + quotedLength(record.password) + quotedLength(record.url) + 3;
    return (size + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
}

std::string notEnoughMemoryToImportText(const std::filesystem::path& path) {
    return "Not enough memory to import " + pathForMessages(path) + ".";
}

std::string tooLargeText(std::uint64_t bytes, bool afterImport) {
    return std::string(afterImport ? "With the imported records the stored passwords would take "
                                   : "The stored passwords take ") +
           megabytes(bytes) + ", more than the " + megabytes(storedPasswordsFileLimit()) +
           " a password file can hold.";
}

ZeroByteField findZeroByteField(const StoredPasswordList& list, std::size_t first) {
    for (std::size_t i = first; i < list.size(); ++i) {
        if (list[i].nameLogin.find('\0') != std::string::npos) return {i, "name or login"};
        if (list[i].password.find('\0') != std::string::npos) return {i, "password"};
        if (list[i].url.find('\0') != std::string::npos) return {i, "address"};
    }
    return {};
}

std::string encodePlainStoredPasswords(const StoredPasswordList& list) {
    BinaryWriter w;
    // Grown step by step, the bytes would take up to three times their size while the last step copies.
    w.reserve(static_cast<std::size_t>(plainStoredPasswordsSize(list)));
    w.raw(kFormsHeader);
    w.int32(static_cast<std::int32_t>(list.size()));
    for (const StoredPassword& record : list) {
        w.string(record.nameLogin);
        w.string(record.password);
        w.string(record.url);
    }
    return w.take();
}

bool decodePlainRecords(std::string_view bytes, std::vector<StoredPassword>& records,
                        std::size_t* extraBytes) {
    BinaryReader r(bytes);
    const std::int32_t count = r.int32();
    if (!r.ok() || count < 0 || static_cast<std::size_t>(count) > r.remaining() / kSmallestRecord)
        return false;
    wipeRecords(records);
    records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && r.ok(); ++i) {
        StoredPassword record;
        record.nameLogin = r.string();
        record.password = r.string();
        record.url = r.string();
        records.push_back(std::move(record));
    }
    if (extraBytes) *extraBytes = r.remaining();
    return r.ok();
}

std::string encodeStoredPasswordsText(const StoredPasswordList& list) {
    std::string text;
    // At once, so the text of the records leaves no shorter copy behind as it grows.
    text.reserve(static_cast<std::size_t>(encryptedStoredPasswordsSize(list)));
    text += std::to_string(list.size());
    text += ',';
    for (const StoredPassword& record : list) {
        appendField(text, record.nameLogin);
        appendField(text, record.password);
        appendField(text, record.url);
    }
    return text;
}

bool decodeStoredPasswordsText(std::string_view text, std::vector<StoredPassword>& records) {
    const std::size_t firstComma = text.find(',');
    if (firstComma == std::string_view::npos) return false;
    const std::optional<std::int64_t> count = leadingCount(text.substr(0, firstComma));
    // Every record of the text needs three commas: a count the text cannot hold is damage, not a
    // reason to allocate.
    if (!count || *count < 0 || static_cast<std::uint64_t>(*count) > text.size() / 3) return false;
    // The text as this writer quotes it; failing that, the text exactly as described (a field may
    // begin with the quote byte there). Every writer ends each field with a comma and pads only
    // the last block, so a text whose records end early has lost blocks: it is damaged.
    WipedRecords quoted;
    const TextParse withQuoting = readRecords(text, firstComma + 1, *count, true, quoted.records);
    if (withQuoting == TextParse::Complete) {
        wipeRecords(records);
        records = std::move(quoted.records);
        return true;
    }
    WipedRecords plain;
    const TextParse asWritten = readRecords(text, firstComma + 1, *count, false, plain.records);
    if (asWritten == TextParse::Complete) {
        wipeRecords(records);
        records = std::move(plain.records);
        return true;
    }
    return false;
}

namespace {

// Appends the plain records of the file at `path`: forms.dat at start-up (then `startup` gets what
// became of it), any file for an import.
bool loadPlainFile(StoredPasswordList& list, const std::filesystem::path& path, DataFiles* startup,
                   UserPrompt& prompt, const ImportOptions* import = nullptr) {
    WipedString read;  // the records in the clear
    std::string& bytes = read.text;
    switch (readStoredPasswordsFile(path, prompt, bytes)) {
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
    switch (takeRecords(list, view.substr(kFormsHeader.size()), path, prompt, import, &extraBytes)) {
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
    if (readStoredPasswordsFile(path, prompt, bytes) != FileRead::read) return false;
    if (std::string_view(bytes).substr(0, kFormsHeader.size()) == kFormsHeader) {
        reportError(prompt, kWrongFormatMessage);
        return false;
    }
    std::size_t extraBytes = 0;
    if (takeRecords(list, bytes, path, prompt, &options, &extraBytes) != Take::taken) return false;
    if (options.bytesAfterLastRecord) *options.bytesAfterLastRecord = extraBytes;
    return true;
}

bool loadEncryptedStoredPasswords(StoredPasswordList& list, const SavedSettings& settings, DataFiles& files,
                                  const StoredPasswordsKeys& keys, UserPrompt& prompt) {
    FileResult result;
    const auto bytes = readWholeFile(encryptedFormsPath(files), result,
                                     static_cast<std::size_t>(storedPasswordsFileLimit()));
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
        std::max<std::int64_t>(leadingCount(text.substr(0, text.find(','))).value_or(0), 0), text.size() / 3);
    if (const std::string refusal = memoryRefusal(encryptedFormsPath(files), announced,
                                                  listMemoryFor(list.size(), 3 * announced, text.size()));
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
                                             UserPrompt& prompt) {
    if (!encrypted) {
        const std::uint64_t size = plainStoredPasswordsSize(list);
        if (size > storedPasswordsFileLimit()) {
            reportError(prompt, tooLargeText(size) + " forms.dat was not written.");
            return std::nullopt;
        }
        return FormsFileImage{encodePlainStoredPasswords(list), plainReadBack(list.size())};
    }
    if (usesStrongKey(settings)) {
        // The plain layout's records, with the strong header, parameters, salt, nonce and tag.
        const std::uint64_t size = plainStoredPasswordsSize(list) - kFormsHeader.size() + 99;
        if (size > storedPasswordsFileLimit()) {
            reportError(prompt, tooLargeText(size) + " forms.dat was not written.");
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
    if (size > storedPasswordsFileLimit()) {
        reportError(prompt, tooLargeText(size) + " forms.dat was not written.");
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
    const std::optional<FormsFileImage> image = formsFileImage(list, settings, keys, true, prompt);
    if (!image) return false;
    const std::filesystem::path path = encryptedFormsPath(files);
    if (files.formsFileUnread || files.formsFileToKeep) {
        if (const FileResult kept = keepAsideBeforeReplacing(path); !kept.ok) {
            reportError(prompt, fileFailureText(kept));
            return false;
        }
    }
    const FileResult written = writeFileAtomically(path, image->bytes, image->readBack);
    if (!written.ok) {
        reportError(prompt, fileFailureText(written));
        return false;
    }
    files.formsFileUnread = files.formsFileToKeep = false;
    return true;
}
