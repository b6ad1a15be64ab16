/*
 * Converts bytes to hex text and back, with strict reading.
 */
#include "core/text/Hex.h"

#include <charconv>

void appendHex(std::string& out, std::uint8_t byte, HexDigits digits) {
    const char* set = digits == HexDigits::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // 0xA7 gives 'a' from the high half, then '7'.
    out += set[byte >> 4];
    out += set[byte & 0x0F];
}

std::string hexOf(std::span<const std::uint8_t> bytes, HexDigits digits) {
    std::string text;
    text.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) appendHex(text, byte, digits);
    return text;
}

bool bytesOfHex(std::string_view text, std::span<std::uint8_t> out) {
    if (text.size() != 2 * out.size()) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char* first = text.data() + 2 * i;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops at the first character that is no digit, so "1g" ends one short and is
        // refused. Pairs before it are already in `out`, which is therefore meaningful only after
        // true.
        if (error != std::errc() || end != first + 2) return false;
        out[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}
