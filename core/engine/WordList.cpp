#include "core/engine/WordList.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>

namespace {

// Windows-1252's characters 0x80..0x9F as Unicode; 0 where the code page has none.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a Unicode character, if the code page holds it.
std::optional<unsigned char> windows1252Of(std::uint32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == code) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The next UTF-8 character of `text` from `at`, moving past it; nullopt when the bytes there are
// not one (a stray continuation, a short or overlong sequence, a surrogate).
std::optional<std::uint32_t> nextUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + extra >= text.size()) return std::nullopt;
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    constexpr std::array<std::uint32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    at += extra + 1;
    return code;
}

// A byte Windows-1252 leaves undefined: it stands for a character the code page lacks, so that the
// word check refuses it on its own line.
constexpr unsigned char kLackedCharacter = 0x81;

// The whole text as Windows-1252 when it is valid UTF-8.
std::optional<std::string> fromUtf8(std::string_view text) {
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<std::uint32_t> code = nextUtf8(text, at);
        if (!code) return std::nullopt;
        converted.push_back(static_cast<char>(windows1252Of(*code).value_or(kLackedCharacter)));
    }
    return converted;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// A control character, or a byte Windows-1252 leaves undefined.
bool isRefusedByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] == 0);
}

}  // namespace

std::optional<std::string> windows1252FromUtf8(std::string_view text) {
    std::optional<std::string> converted = fromUtf8(text);
    if (!converted) return std::nullopt;
    // A byte the code page leaves undefined came from a character it lacks.
    for (char c : *converted)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0 &&
            kHighControls[static_cast<unsigned char>(c) - 0x80] == 0)
            return std::nullopt;
    return converted;
}

std::shared_ptr<const WordList> builtInWordList() {
    static const std::shared_ptr<const WordList> list = [] {
        auto words = std::make_shared<WordList>();
        const std::string_view text(kEffWordListText, kEffWordListBytes);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            words->words.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        return words;
    }();
    return list;
}

bool parseWordList(std::string_view bytes, WordList& list, std::string& problem) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    const std::optional<std::string> utf8 = fromUtf8(bytes);
    const std::string_view text = utf8 ? std::string_view(*utf8) : bytes;

    WordList read;
    std::unordered_set<std::string_view> seen;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        std::string_view word = text.substr(start, end - start);
        start = end + 1;
        while (!word.empty() && isBlank(word.front())) word.remove_prefix(1);
        while (!word.empty() && isBlank(word.back())) word.remove_suffix(1);
        if (word.empty()) continue;
        for (char c : word) {
            if (!isRefusedByte(static_cast<unsigned char>(c))) continue;
            problem =
                "Line " + std::to_string(lineNumber) +
                (static_cast<unsigned char>(c) >= 0x80 ? " holds a character the ANSI code page cannot hold."
                                                       : " holds a control character.");
            return false;
        }
        if (seen.insert(word).second) read.words.emplace_back(word);
    }
    if (read.words.size() < 2) {
        problem = "The word list holds fewer than 2 distinct words.";
        return false;
    }
    list = std::move(read);
    return true;
}
