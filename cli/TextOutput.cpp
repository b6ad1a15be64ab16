#include "cli/TextOutput.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

#include "core/text/Hex.h"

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
    // The leading byte carries the length mark and the top bits, each later byte 0x80 plus six
    // bits. 0xE9 takes two bytes, C3 A9; 0x20AC takes three, E2 82 AC.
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
    // Three bytes are enough because the callers pass 16-bit values at most.
    char encoded[3];
    out.append(encoded, encodeUtf8(encoded, codePoint));
}

// Appends [begin, end) converted; a run of plain ASCII, the usual case, is copied whole.
void appendWindows1252AsUtf8(std::string& out, const char* begin, const char* end) {
    // The OR of all bytes has its high bit set exactly when some byte is 0x80 or above, so one
    // test after the loop settles the whole run. An empty run leaves 0 and appends nothing.
    unsigned char seen = 0;
    for (const char* p = begin; p != end; ++p) seen |= static_cast<unsigned char>(*p);
    if (seen < 0x80) {
        out.append(begin, end);
        return;
    }
    for (const char* p = begin; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            out.push_back(*p);
            continue;
        }
        // The range test comes first, so the table is read only for 0x80..0x9F. From 0xA0 up the
        // byte value is already the code point.
        const std::uint16_t mapped =
            byte < 0xA0 && kHighControls[byte - 0x80] != 0 ? kHighControls[byte - 0x80] : byte;
        appendUtf8(out, mapped);
    }
}

}  // namespace

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    // A lower bound: a byte grows to as many as three, so text with high bytes may still
    // reallocate.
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

namespace {

// The code point of the UTF-8 sequence at `at` (moved past it), or nullopt when there is none.
std::optional<std::uint32_t> decodeUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                                                             : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    std::uint32_t codePoint = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    if (length == 3 && codePoint < 0x800) return std::nullopt;
    at += length;
    return codePoint;
}

std::optional<char> windows1252Byte(std::uint32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<char>(codePoint);
    for (std::uint32_t i = 0; i < 32; ++i) {
        const std::uint32_t mapped = kHighControls[i] != 0 ? kHighControls[i] : 0x80 + i;
        if (mapped == codePoint) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto codePoint = decodeUtf8(text, at);
        if (!codePoint) return std::nullopt;
        const auto converted = windows1252Byte(*codePoint);
        if (!converted) return std::nullopt;
        out.push_back(*converted);
    }
    return out;
}

std::string escapedField(std::string_view field) {
    std::string out;
    // A byte becomes at most four ("\xHH"): room at once, so a stored password leaves no shorter
    // copy behind as the text grows.
    out.reserve(4 * field.size());
    std::size_t plainStart = 0;
    const auto flushPlain = [&](std::size_t end) {
        appendWindows1252AsUtf8(out, field.data() + plainStart, field.data() + end);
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
                appendHex(out, byte);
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
    // The converted text goes out in pieces of about this size, so the stream's own cost stays
    // out of the loop and a large job needs no second copy of its text.
    constexpr std::size_t kPieceBytes = 1 << 16;
    std::string piece;
    // The slack lets a run that starts just under the limit overshoot it without a reallocation; a
    // longer run simply makes the buffer grow.
    piece.reserve(kPieceBytes + 4096);
    const char* p = jobText.data();
    const char* const end = p + jobText.size();
    while (p != end) {
        // With no CR left, the rest of the text is the last run. Empty text never gets here, as p
        // equals end from the start.
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        const char* const lineEnd = cr ? cr : end;
        appendWindows1252AsUtf8(piece, p, lineEnd);
        p = lineEnd;
        if (cr) {
            // CR LF becomes LF; a lone CR is kept.
            if (cr + 1 == end || cr[1] != '\n') piece.push_back('\r');
            // Steps over the CR only. A following LF opens the next run and is copied there as
            // plain ASCII: "ab\r\ncd" goes out as "ab", then "\ncd".
            ++p;
        }
        if (piece.size() >= kPieceBytes) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
            // Once the stream has failed, converting the rest would be wasted work; the caller
            // reads the failure from the stream.
            if (!out) return;
        }
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

void appendJobLines(std::string_view jobText, std::string& out) {
    const char* p = jobText.data();
    const char* const end = p + jobText.size();
    while (p != end) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        const char* const lineEnd = cr ? cr : end;
        appendWindows1252AsUtf8(out, p, lineEnd);
        p = lineEnd;
        if (cr) {
            // CR LF becomes LF; a lone CR is kept.
            if (cr + 1 == end || cr[1] != '\n') out.push_back('\r');
            ++p;
        }
    }
}

namespace {

// Writes converted pieces to `out` as they come.
JobOutput convertedWriter(std::ostream& out) {
    return [&out](std::string_view converted) {
        out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
        return out.good();
    };
}

// Whether `value` goes into a JSON string as it is: printable ASCII without a quote or backslash.
bool plainJson(std::string_view value) {
    bool plain = true;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        plain &= byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
    }
    return plain;
}

}  // namespace

ConvertingOutput jobLinesConverted(std::ostream& out) {
    return {appendJobLines, convertedWriter(out)};
}

void appendJsonElements(std::string_view jobText, std::string& out) {
    for (std::size_t start = 0, end; (end = jobText.find("\r\n", start)) != std::string_view::npos;
         start = end + 2) {
        const std::string_view value = jobText.substr(start, end - start);
        out += ',';
        if (plainJson(value)) {
            out += '"';
            out.append(value);
            out += '"';
        } else {
            out += jsonString(value);
        }
    }
}

ConvertingOutput jobJsonConverted(std::ostream& out) {
    // Every element comes with a comma before it; the array's first goes without.
    auto first = std::make_shared<bool>(true);
    return {appendJsonElements, [&out, first](std::string_view converted) {
                if (*first && !converted.empty()) {
                    converted.remove_prefix(1);
                    *first = false;
                }
                out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
                return out.good();
            }};
}

JobOutput jobLinesOutput(std::ostream& out) {
    return [&out](std::string_view text) {
        writeJobLines(text, out);
        return out.good();
    };
}

std::string jsonString(std::string_view text) {
    std::string out;
    // A byte becomes at most six ("\u00XX"): room at once, as for escapedField.
    out.reserve(6 * text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            appendHex(out, byte);
        } else {
            appendWindows1252AsUtf8(out, &c, &c + 1);
        }
    }
    out += '"';
    return out;
}

JobOutput jobJsonOutput(std::ostream& out) {
    // Shared, so that copies of the callback agree on whether a comma is due, and the flag can
    // change although the lambda's call is const.
    auto first = std::make_shared<bool>(true);
    return [&out, first](std::string_view text) {
        for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string_view::npos;
             start = end + 2) {
            // The comma goes before every value but the first, across calls too, so none trails at
            // the end.
            out << (*first ? "" : ",") << jsonString(text.substr(start, end - start));
            *first = false;
        }
        return out.good();
    };
}
