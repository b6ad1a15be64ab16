#include "cli/TextOutput.h"

#include <cstdint>
#include <sstream>
#include <utility>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which are
// passed on as the C1 control of the same value.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes the UTF-8 form of a code point below 0x10000 to `target`; returns its length.
std::size_t encodeUtf8(char* target, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        target[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        target[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        target[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    target[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    target[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    target[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    char encoded[3];
    out.append(encoded, encodeUtf8(encoded, codePoint));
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
    std::ostringstream out;
    writeJobLines(jobText, out);
    return std::move(out).str();
}

void writeJobLines(std::string_view jobText, std::ostream& out) {
    // A line of the job and its UTF-8 form fit many times over; one write per buffer keeps the
    // stream's own cost out of the loop.
    constexpr std::size_t kBufferSize = 1 << 16;
    constexpr std::size_t kLongestCharacter = 3;
    char buffer[kBufferSize];
    std::size_t used = 0;
    const char* const end = jobText.data() + jobText.size();
    for (const char* p = jobText.data(); p != end; ++p) {
        if (used > kBufferSize - kLongestCharacter) {
            out.write(buffer, static_cast<std::streamsize>(used));
            used = 0;
        }
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\r' && p + 1 != end && p[1] == '\n') continue;
        if (byte < 0x80) {
            buffer[used++] = static_cast<char>(byte);
            continue;
        }
        const std::uint16_t mapped =
            byte < 0xA0 && kHighControls[byte - 0x80] != 0 ? kHighControls[byte - 0x80] : byte;
        used += encodeUtf8(buffer + used, mapped);
    }
    out.write(buffer, static_cast<std::streamsize>(used));
}
