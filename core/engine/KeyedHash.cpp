/*
 * Turns a message into two 64-bit words by mixing it into four words of state seeded from the key.
 * Full 8-byte words go in first, then one closing word holding the leftover bytes and the length.
 * The two digest halves are then squeezed from the same state, one after the other, so the order
 * of calls matters.
 */
#include "core/engine/KeyedHash.h"

#include <cstring>

namespace {

inline std::uint64_t rotateLeft(std::uint64_t value, int count) {
    // `count` must stay within 1..63: at 0 the right shift would be by 64, which is undefined.
    return (value << count) | (value >> (64 - count));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotateLeft(v1, 13);
        v1 ^= v0;
        v0 = rotateLeft(v0, 32);
        v2 += v3;
        v3 = rotateLeft(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotateLeft(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotateLeft(v1, 17);
        v1 ^= v2;
        v2 = rotateLeft(v2, 32);
    }
    void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
    std::uint64_t squeeze(std::uint64_t marker) {
        v2 ^= marker;
        for (int i = 0; i < 4; ++i) round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

inline std::uint64_t loadLittleEndian(const unsigned char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
    return word;
}

}  // namespace

Digest128 keyedHash(const HashKey& key, std::string_view message) {
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull ^ 0xee,
               key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    const std::size_t whole = message.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);  // every target is little-endian
        s.absorb(word);
    }
    // At most 7 bytes remain, so the top byte is free for the length modulo 256. For 19 bytes,
    // `whole` is 16, three bytes fill bits 0 to 23 and 19 goes in bits 56 to 63.
    s.absorb(loadLittleEndian(bytes + whole, message.size() - whole) |
             (static_cast<std::uint64_t>(message.size()) << 56));
    Digest128 digest;
    digest.low = s.squeeze(0xee);
    s.v1 ^= 0xdd;
    digest.high = s.squeeze(0);
    return digest;
}
