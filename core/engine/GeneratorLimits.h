#pragma once

#include <algorithm>
#include <cstdint>

// The ranges of the generator model, shared by the settings reader, the generator pages and the
// command line tool so that all of them keep a value within the same bounds.
struct IntRange {
    std::int32_t low;
    std::int32_t high;

    constexpr bool contains(std::int64_t value) const { return value >= low && value <= high; }
    constexpr std::int32_t clamp(std::int32_t value) const { return std::clamp(value, low, high); }
};

inline constexpr IntRange kPasswordLengthRange{1, 1024};
// Passwords or numbers one job produces.
inline constexpr IntRange kGenerationCountRange{1, 99999};
// Words of a passphrase.
inline constexpr IntRange kPassphraseWordsRange{1, 64};
inline constexpr IntRange kNumberDigitsRange{1, 1024};
inline constexpr IntRange kLowerLimitRange{0, 2147483645};
inline constexpr IntRange kUpperLimitRange{1, 2147483646};
// A set's "Min number of set characters in password".
inline constexpr IntRange kSetMinCountRange{0, 10};
// A character code is a byte of the ANSI code page; 0 would end the text it is put into.
inline constexpr IntRange kCharacterCodeRange{1, 255};

// A code a character set may hold: a byte of 1..255 other than line feed and carriage return,
// which would break the one value a line of generated output holds.
constexpr bool isSetCharacterCode(std::int64_t code) {
    return kCharacterCodeRange.contains(code) && code != '\n' && code != '\r';
}
