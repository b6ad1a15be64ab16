#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Bytes as hexadecimal text, two digits a byte, the high one first: the one encoder of the core's
// digests, records, escapes and file names.
enum class HexDigits { lower, upper };

// Appends the two digits of `byte`.
void appendHex(std::string& out, std::uint8_t byte, HexDigits digits = HexDigits::lower);
// The bytes' digits.
std::string hexOf(std::span<const std::uint8_t> bytes, HexDigits digits = HexDigits::lower);

// Exactly 2 * out.size() digits of either case into `out`; false for any other text.
bool bytesOfHex(std::string_view text, std::span<std::uint8_t> out);
