#include "core/storage/StoredPasswordsFile.h"

#include <cctype>
#include <fstream>
#include <optional>

#include "core/storage/BinaryReader.h"
#include "core/storage/CipherFile.h"
#include "core/storage/FileIO.h"

namespace {

constexpr std::size_t kSmallestRecord = 3 * 4;  // three empty strings

// The encrypted text separates fields with commas and knows no escaping. A field that holds a
// comma (or the quote byte) is therefore written between two quote bytes, a quote byte inside it
// doubled; every other field is written as it is, so a list without such fields gives exactly
// the plain comma-separated text. The quote byte is a control character nobody types into a name,
// password or address, so text written without quoting reads back unchanged.
constexpr char kQuote = '\x01';

void reportError(UserPrompt& prompt, const std::string& text) {
    prompt.showMessageBox("Error", "", text, kNoticeIcon);
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> readOrReport(const std::filesystem::path& path, UserPrompt& prompt) {
    FileResult result;
    auto bytes = readWholeFile(path, result, kMaxStoredPasswordsFileBytes);
    if (!bytes) reportError(prompt, fileOpenErrorText(result.cause));
    return bytes;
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

// Reads one field starting at `pos`; on success `pos` is just past its closing comma.
bool readField(std::string_view text, std::size_t& pos, std::string& field) {
    if (pos < text.size() && text[pos] == kQuote) {
        field.clear();
        for (std::size_t i = pos + 1; i < text.size(); ++i) {
            if (text[i] != kQuote) {
                field += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == kQuote) {
                field += kQuote;
                ++i;
            } else if (i + 1 < text.size() && text[i + 1] == ',') {
                pos = i + 2;
                return true;
            } else {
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

// The record count in front of the first comma: leading blanks and a sign allowed, conversion
// stops at the first other character, no digits is 0.
std::int64_t leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
           value < (std::int64_t{1} << 40);
         ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

bool replaceFormsFile(AppSettings& settings, const std::filesystem::path& path, std::string_view bytes,
                      UserPrompt& prompt) {
    const bool isFormsFile = path == settings.formsFilePath || path == encryptedFormsPath(settings);
    if (isFormsFile && settings.formsFileUnread && !keepAsideBeforeReplacing(path)) {
        reportError(prompt, fileOpenErrorText(1));
        return false;
    }
    const FileResult result = writeFileAtomically(path, bytes);
    if (!result.ok) {
        reportError(prompt, fileOpenErrorText(result.cause));
        return false;
    }
    if (isFormsFile) settings.formsFileUnread = false;
    return true;
}

bool startsWithPlainHeader(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string start(kFormsHeader.size(), '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    return file && start == kFormsHeader;
}

bool takeRecords(AppSettings& settings, std::string_view bytes, UserPrompt& prompt) {
    std::vector<StoredPassword> records;
    if (!decodePlainRecords(bytes, records)) {
        reportError(prompt, kCorruptedFormsMessage);
        return false;
    }
    appendStoredPasswords(settings, records);
    settings.storedPasswordCount = static_cast<std::int32_t>(records.size());
    return true;
}

}  // namespace

std::filesystem::path encryptedFormsPath(const AppSettings& settings) {
    return settings.installFolder / "forms.dat";
}

std::vector<StoredPassword> storedPasswords(const AppSettings& s) {
    std::vector<StoredPassword> records;
    for (std::size_t i = 0; i < s.nameLoginList.size(); ++i)
        records.push_back({s.nameLoginList[i], s.passwordList[i], s.urlList[i]});
    return records;
}

void appendStoredPasswords(AppSettings& s, const std::vector<StoredPassword>& records) {
    for (const StoredPassword& record : records) {
        s.nameLoginList.push_back(record.nameLogin);
        s.passwordList.push_back(record.password);
        s.urlList.push_back(record.url);
    }
}

std::string encodePlainStoredPasswords(const AppSettings& s) {
    BinaryWriter w;
    w.raw(kFormsHeader);
    w.int32(static_cast<std::int32_t>(s.nameLoginList.size()));
    for (std::size_t i = 0; i < s.nameLoginList.size(); ++i) {
        w.string(s.nameLoginList[i]);
        w.string(s.passwordList[i]);
        w.string(s.urlList[i]);
    }
    return w.take();
}

bool decodePlainRecords(std::string_view bytes, std::vector<StoredPassword>& records) {
    BinaryReader r(bytes);
    const std::int32_t count = r.int32();
    if (!r.ok() || count < 0 || static_cast<std::size_t>(count) > r.remaining() / kSmallestRecord)
        return false;
    records.clear();
    records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && r.ok(); ++i) {
        StoredPassword record;
        record.nameLogin = r.string();
        record.password = r.string();
        record.url = r.string();
        records.push_back(std::move(record));
    }
    return r.ok();
}

std::string encodeStoredPasswordsText(const AppSettings& s) {
    std::string text = std::to_string(s.nameLoginList.size()) + ",";
    for (std::size_t i = 0; i < s.nameLoginList.size(); ++i) {
        appendField(text, s.nameLoginList[i]);
        appendField(text, s.passwordList[i]);
        appendField(text, s.urlList[i]);
    }
    return text;
}

bool decodeStoredPasswordsText(std::string_view text, std::vector<StoredPassword>& records) {
    const std::size_t firstComma = text.find(',');
    const std::int64_t count = leadingNumber(text.substr(0, firstComma));
    if (count == 0) {
        records.clear();
        return true;
    }
    // Every record needs three commas: a count the text cannot hold is damage, not a reason to allocate.
    if (firstComma == std::string_view::npos || count < 0 ||
        static_cast<std::size_t>(count) > text.size() / 3)
        return false;
    records.clear();
    std::size_t pos = firstComma + 1;
    for (std::int64_t i = 0; i < count; ++i) {
        StoredPassword record;
        if (!readField(text, pos, record.nameLogin) || !readField(text, pos, record.password) ||
            !readField(text, pos, record.url))
            return false;
        records.push_back(std::move(record));
    }
    return true;
}

bool loadPlainStoredPasswords(AppSettings& settings, const std::filesystem::path& path, int mode,
                              UserPrompt& prompt) {
    if (!fileExists(path)) return false;
    if (mode == kStartupLoad && settings.settingsFileMissing) {
        settings.formsFileUnread = true;
        return false;
    }
    const auto bytes = readOrReport(path, prompt);
    if (!bytes) {
        if (mode == kStartupLoad) settings.formsFileUnread = true;
        return false;
    }
    const std::string_view view(*bytes);
    if (view.substr(0, kFormsHeader.size()) != kFormsHeader) {
        reportError(prompt, mode == kImportLoad ? kWrongFormatMessage : kCorruptedFormsMessage);
        if (mode == kStartupLoad) settings.formsFileUnread = true;
        return false;
    }
    if (!takeRecords(settings, view.substr(kFormsHeader.size()), prompt)) {
        if (mode == kStartupLoad) settings.formsFileUnread = true;
        return false;
    }
    return true;
}

bool importVersion1StoredPasswords(AppSettings& settings, const std::filesystem::path& path,
                                   UserPrompt& prompt) {
    if (!fileExists(path)) return false;
    const auto bytes = readOrReport(path, prompt);
    if (!bytes) return false;
    if (std::string_view(*bytes).substr(0, kFormsHeader.size()) == kFormsHeader) {
        reportError(prompt, kWrongFormatMessage);
        return false;
    }
    return takeRecords(settings, *bytes, prompt);
}

bool loadEncryptedStoredPasswords(AppSettings& settings, UserPrompt& prompt) {
    const std::filesystem::path path = encryptedFormsPath(settings);
    if (!fileExists(path)) return false;
    if (settings.settingsFileMissing) {
        settings.formsFileUnread = true;
        return false;
    }
    // A plain list where an encrypted one belongs would decrypt to noise: it is kept, not read.
    if (startsWithPlainHeader(path)) {
        reportError(prompt, kCorruptedFormsMessage);
        settings.formsFileUnread = true;
        return false;
    }
    CipherFile cipher;
    cipher.keyHex = settings.storedPasswordsKey;
    cipher.ivHex = settings.storedPasswordsIv;
    const bool decrypted = cipher.decryptFromFile(path, prompt);
    std::vector<StoredPassword> records;
    if (!decrypted || !decodeStoredPasswordsText(cipher.plainText, records)) {
        if (decrypted) reportError(prompt, kCorruptedFormsMessage);
        settings.formsFileUnread = true;
        return false;
    }
    appendStoredPasswords(settings, records);
    settings.storedPasswordCount = static_cast<std::int32_t>(records.size());
    return true;
}

bool savePlainStoredPasswords(AppSettings& settings, const std::filesystem::path& path, UserPrompt& prompt) {
    return replaceFormsFile(settings, path, encodePlainStoredPasswords(settings), prompt);
}

bool saveEncryptedStoredPasswords(AppSettings& settings, UserPrompt& prompt) {
    CipherFile cipher;
    cipher.keyHex = settings.storedPasswordsKey;
    cipher.ivHex = settings.storedPasswordsIv;
    cipher.plainText = encodeStoredPasswordsText(settings);
    const std::filesystem::path path = encryptedFormsPath(settings);
    if (settings.formsFileUnread && !keepAsideBeforeReplacing(path)) {
        reportError(prompt, fileOpenErrorText(1));
        return false;
    }
    if (!cipher.encryptToFile(path, prompt)) return false;
    settings.formsFileUnread = false;
    return true;
}
