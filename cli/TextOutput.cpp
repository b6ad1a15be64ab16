#include "cli/TextOutput.h"

#include <cstdint>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which are
// passed on as the C1 control of the same value.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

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

}  // namespace

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else if (byte < 0xA0) {
            const std::uint16_t mapped = kHighControls[byte - 0x80];
            appendUtf8(out, mapped != 0 ? mapped : byte);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}

std::string escapedField(std::string_view field) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    std::size_t plainStart = 0;
    const auto flushPlain = [&](std::size_t end) {
        out += windows1252ToUtf8(field.substr(plainStart, end - plainStart));
    };
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        const bool undefinedHigh = byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] == 0;
        if (byte >= 0x20 && byte != 0x7F && byte != '\\' && !undefinedHigh) continue;
        flushPlain(i);
        plainStart = i + 1;
        switch (byte) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
        }
    }
    flushPlain(field.size());
    return out;
}

std::string jobTextToLines(std::string_view jobText) {
    std::string out;
    out.reserve(jobText.size());
    bool plainAscii = true;
    for (std::size_t i = 0; i < jobText.size(); ++i) {
        const char c = jobText[i];
        if (c == '\r' && i + 1 < jobText.size() && jobText[i + 1] == '\n') continue;
        if (static_cast<unsigned char>(c) >= 0x80) plainAscii = false;
        out.push_back(c);
    }
    return plainAscii ? out : windows1252ToUtf8(out);
}
