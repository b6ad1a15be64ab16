/*
 * Converts text between Windows-1252 and UTF-8 and lower-cases single Windows-1252 bytes. One
 * table for 0x80..0x9F serves both directions, so a byte turned into UTF-8 comes back as the same
 * byte. The way to UTF-8 cannot fail; the way back decodes one code point at a time and gives up
 * at the first that is malformed or has no byte, wiping what it had built. Lower-casing reads its
 * own table, filled at compile time.
 */
#include "core/text/Windows1252.h"

#include <array>
#include <cstdint>

#include "core/platform/LockedMemory.h"

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::uint32_t codePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<char> byteFor(std::uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
    for (unsigned i = 0; i < 32; ++i) {
        // An undefined entry matches by position: U+0081 gives byte 0x81, but U+0080 finds
        // nothing, because byte 0x80 is the euro sign.
        const bool undefined = kHighControls[i] == 0;
        if ((undefined && codePoint == 0x80 + i) || (!undefined && codePoint == kHighControls[i]))
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// The next code point of `text` from `at`, advancing it; nothing for bytes that are not UTF-8
// (overlong forms and surrogates included).
std::optional<std::uint32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    // `at` must be below text.size(). It moves only on success, so after a failure it still points
    // at the bad sequence.
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (text.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by length, the least value that needs that many bytes: C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    at += length;
    return codePoint;
}

// Three bytes are enough, since no value codePointOf returns exceeds 0x2122. The euro sign 0x20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

constexpr std::array<char, 256> lowerCaseTable() {
    std::array<char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        int lower = byte;
        // 0xD7 is the multiplication sign, amid the capitals but without a lower case.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            lower = byte + 0x20;
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)  // s, oe, z with caron / ligature
            lower = byte + 0x10;
        else if (byte == 0x9F)  // Y with diaeresis
            lower = 0xFF;
        table[byte] = static_cast<char>(lower);
    }
    return table;
}
constexpr std::array<char, 256> kLowerCase = lowerCaseTable();

}  // namespace

std::string windows1252AsUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> utf8AsWindows1252(std::string_view text) {
    std::string out;
    // Each code point takes at least one byte of `text` and gives one, so `out` never outgrows
    // this and no reallocation leaves an unwiped copy behind.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<std::uint32_t> codePoint = nextCodePoint(text, at);
        const std::optional<char> byte = codePoint ? byteFor(*codePoint) : std::nullopt;
        if (!byte) {
            // What was converted may be a password's beginning.
            wipeString(out);
            return std::nullopt;
        }
        out.push_back(*byte);
    }
    return out;
}

char lowerCase1252(char byte) {
    // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
    return kLowerCase[static_cast<unsigned char>(byte)];
}
