/*
 * Produces random bytes as ChaCha20 key stream, keyed from the system's random source. Key, nonce
 * and block counter are the state: fill draws blocks from them, reseeds after a set amount of
 * output and ends by replacing the key. The counter moves on with each block, so no block repeats
 * under one key and nonce.
 */
#include "core/platform/ChaCha20Stream.h"

#include <cstring>

#include "core/platform/SystemRandom.h"

namespace {

// 16 MiB, or 262,144 full blocks, counted across calls to fill.
constexpr std::size_t kReseedInterval = std::size_t{16} << 20;

inline std::uint32_t rotateLeft(std::uint32_t value, int count) {
    return (value << count) | (value >> (32 - count));
}

inline void quarterRound(std::uint32_t* s, int a, int b, int c, int d) {
    s[a] += s[b];
    s[d] = rotateLeft(s[d] ^ s[a], 16);
    s[c] += s[d];
    s[b] = rotateLeft(s[b] ^ s[c], 12);
    s[a] += s[b];
    s[d] = rotateLeft(s[d] ^ s[a], 8);
    s[c] += s[d];
    s[b] = rotateLeft(s[b] ^ s[c], 7);
}

}  // namespace

std::array<std::uint8_t, 64> ChaCha20Stream::block(const std::array<std::uint32_t, 8>& key,
                                                   std::uint32_t counter,
                                                   const std::array<std::uint32_t, 3>& nonce) {
    std::uint32_t initial[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    for (int i = 0; i < 8; ++i) initial[4 + i] = key[static_cast<std::size_t>(i)];
    initial[12] = counter;
    for (int i = 0; i < 3; ++i) initial[13 + i] = nonce[static_cast<std::size_t>(i)];
    std::uint32_t state[16];
    std::memcpy(state, initial, sizeof state);
    // Ten passes of two rounds make the 20: four quarter rounds down the columns, then four along
    // the diagonals.
    for (int round = 0; round < 10; ++round) {
        quarterRound(state, 0, 4, 8, 12);
        quarterRound(state, 1, 5, 9, 13);
        quarterRound(state, 2, 6, 10, 14);
        quarterRound(state, 3, 7, 11, 15);
        quarterRound(state, 0, 5, 10, 15);
        quarterRound(state, 1, 6, 11, 12);
        quarterRound(state, 2, 7, 8, 13);
        quarterRound(state, 3, 4, 9, 14);
    }
    std::array<std::uint8_t, 64> out{};
    for (int i = 0; i < 16; ++i) {
        // Adding the input back keeps the rounds from being run in reverse to find the key. Bytes
        // go out lowest first, whatever the machine's own order.
        const std::uint32_t word = state[i] + initial[i];
        for (int b = 0; b < 4; ++b)
            out[static_cast<std::size_t>(4 * i + b)] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    return out;
}

ChaCha20Stream::ChaCha20Stream() {
    reseed();
}

ChaCha20Stream::~ChaCha20Stream() {
    // Through a volatile pointer the writes stay, though the key is never read again.
    volatile std::uint32_t* wipe = key_.data();
    for (std::size_t i = 0; i < key_.size(); ++i) wipe[i] = 0;
}

void ChaCha20Stream::reseed() {
    std::uint8_t fresh[44];
    fillSystemRandom(fresh, sizeof fresh);
    std::memcpy(key_.data(), fresh, 32);
    std::memcpy(nonce_.data(), fresh + 32, 12);
    counter_ = 0;
    sinceReseed_ = 0;
}

// Overwrites the key with key stream that is never handed out, so the state left behind cannot
// reproduce earlier output. The counter may restart because the key is new.
void ChaCha20Stream::replaceKey() {
    const auto next = block(key_, counter_++, nonce_);
    std::memcpy(key_.data(), next.data(), 32);
    counter_ = 0;
}

// From counter 0, a request for 130 bytes takes 64, 64 and 2 from blocks 0 to 2, drops the rest of
// block 2, and block 3 supplies the next key.
void ChaCha20Stream::fill(std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        if (sinceReseed_ >= kReseedInterval) reseed();
        const auto bytes = block(key_, counter_++, nonce_);
        const std::size_t take = size < bytes.size() ? size : bytes.size();
        std::memcpy(data, bytes.data(), take);
        data += take;
        size -= take;
        sinceReseed_ += take;
        // Reseeds before the counter can wrap and repeat blocks.
        if (counter_ == 0xFFFFFFFFu) reseed();
    }
    replaceKey();
}
