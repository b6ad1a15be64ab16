#include "core/storage/SameSecret.h"

bool sameSecret(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    unsigned difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned>(a[i] ^ b[i]);
    return difference == 0;
}

bool sameSecret(std::string_view a, std::string_view b) {
    return sameSecret(std::span(reinterpret_cast<const std::uint8_t*>(a.data()), a.size()),
                      std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
}
