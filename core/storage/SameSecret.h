#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Whether two secrets (digests, derived hashes) are equal, compared in full whatever their first
// difference, so the time taken does not tell how much of a guess was right. Texts of different
// lengths differ.
bool sameSecret(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
bool sameSecret(std::string_view a, std::string_view b);
