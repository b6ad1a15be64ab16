#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One characters set: the codes a password may draw from, and how many of them every
// password must hold. Codes are bytes 1..255 of the user's ANSI code page.
struct CharacterSet {
    std::string name;
    std::int32_t minCount = 0;
    std::uint8_t selected = 0;  // takes part in generation only when exactly 1
    // Their number is the set's count: settings.dat writes it, nothing keeps it beside them.
    std::vector<std::int32_t> codes;

    bool isSelected() const { return selected == 1; }

    bool operator==(const CharacterSet&) const = default;
};

// `codes` in ascending order without repeats, keeping only codes a set may hold (1..255 without
// line feed and carriage return).
std::vector<std::int32_t> sortedValidCodes(std::vector<std::int32_t> codes);

// The four sets every new installation starts with.
std::vector<CharacterSet> defaultCharacterSets();
