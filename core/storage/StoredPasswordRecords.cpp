#include "core/storage/StoredPasswordRecords.h"

#include <cctype>
#include <optional>

#include "core/platform/LockedMemory.h"
#include "core/storage/BinaryReader.h"
#include "core/storage/CipherFile.h"
#include "core/storage/FormsFile.h"

namespace {

constexpr std::size_t kBlockBytes = CipherFile::kBlockBytes;

// The encrypted text separates fields with commas and knows no escaping. A field that holds a
// comma (or the quote byte) is therefore written between two quote bytes, a quote byte inside it
// doubled; every other field is written as it is, so a list without such fields gives exactly
// the plain comma-separated text. The quote byte is a control character nobody types into a name,
// password or address, so text written without quoting reads back unchanged.
constexpr char kQuote = '\x01';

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

std::uint64_t quotedLength(const std::string& field) {
    if (field.find(',') == std::string::npos && field.find(kQuote) == std::string::npos) return field.size();
    std::uint64_t length = field.size() + 2;
    for (char c : field) length += c == kQuote;
    return length;
}

}  // namespace

std::optional<std::int64_t> textRecordCount(std::string_view text) {
    return leadingCount(text.substr(0, text.find(',')));
}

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
    if (!r.ok() || count < 0 || static_cast<std::size_t>(count) > r.remaining() / kSmallestPlainRecord)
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
