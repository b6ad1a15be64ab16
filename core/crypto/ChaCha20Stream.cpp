/*
 * Hands out random bytes from a ChaCha20 keystream whose key, nonce and counter live in the
 * object. fill() draws a new key from the system when the interval is used up, makes its output
 * through generate(), and finishes with replaceKey(). Nothing here locks, so threads sharing one
 * object must take turns.
 */
#include "core/crypto/ChaCha20Stream.h"

#include <algorithm>
#include <cstring>

#include "core/platform/SystemRandom.h"

namespace {

// In bytes: 16,777,216, or 262,144 blocks.
constexpr std::size_t kReseedInterval = std::size_t{16} << 20;

}  // namespace

std::array<std::uint8_t, 64> ChaCha20Stream::block(const std::array<std::uint32_t, 8>& key,
                                                   std::uint32_t counter,
                                                   const std::array<std::uint32_t, 3>& nonce) {
    chacha20::Input input{};
    std::memcpy(input.key, key.data(), sizeof input.key);
    input.counter = counter;
    std::memcpy(input.nonce, nonce.data(), sizeof input.nonce);
    std::array<std::uint8_t, 64> out{};
    chacha20::blocks(chacha20::Path::Scalar, input, out.data(), 1);
    return out;
}

// Needed because sinceReseed_ starts at 0, so the first fill() would not draw a key by itself.
ChaCha20Stream::ChaCha20Stream(chacha20::Path path) : path_(path) {
    reseed();
}

ChaCha20Stream::~ChaCha20Stream() {
    // Writes through a volatile pointer cannot be dropped as dead stores.
    volatile std::uint32_t* wipe = key_.data();
    for (std::size_t i = 0; i < key_.size(); ++i) wipe[i] = 0;
}

void ChaCha20Stream::reseed() {
    std::uint8_t fresh[44];
    fillSystemRandom(fresh, sizeof fresh);
    std::memcpy(key_.data(), fresh, 32);
    std::memcpy(nonce_.data(), fresh + 32, 12);
    // Counters may start over because the key is new.
    counter_ = 0;
    sinceReseed_ = 0;
}

void ChaCha20Stream::generate(std::uint8_t* out, std::size_t count) {
    chacha20::Input input{};
    std::memcpy(input.key, key_.data(), sizeof input.key);
    input.counter = counter_;
    std::memcpy(input.nonce, nonce_.data(), sizeof input.nonce);
    chacha20::blocks(path_, input, out, count);
    // Without this step the next call would repeat the same keystream. fill() asks for at most
    // 1024 blocks, so the cast loses nothing.
    counter_ += static_cast<std::uint32_t>(count);
    volatile std::uint32_t* wipe = input.key;
    for (std::size_t i = 0; i < 8; ++i) wipe[i] = 0;
}

// Half of one block becomes the key and the rest is discarded. The nonce stays.
void ChaCha20Stream::replaceKey() {
    std::uint8_t next[64];
    generate(next, 1);
    std::memcpy(key_.data(), next, 32);
    counter_ = 0;
    volatile std::uint8_t* wipe = next;
    for (std::size_t i = 0; i < sizeof next; ++i) wipe[i] = 0;
}

void ChaCha20Stream::fill(std::uint8_t* data, std::size_t size) {
    // Whole blocks go straight into `data`, as many at once as the vector unit takes; a last
    // partial block is made aside, and its unused bytes are wiped.
    constexpr std::size_t kLongestRun = 1024;  // blocks: the counter never nears its end
    while (size > 0) {
        if (sinceReseed_ >= kReseedInterval) reseed();
        // Rounds up, so the result is at least 1 here: 100 bytes left allow two blocks. `whole` is
        // therefore 0 only when fewer than 64 bytes are wanted.
        const std::size_t untilReseed = (kReseedInterval - sinceReseed_ + 63) / 64;
        const std::size_t whole = std::min({size / 64, untilReseed, kLongestRun});
        if (whole > 0) {
            generate(data, whole);
            data += 64 * whole;
            size -= 64 * whole;
            sinceReseed_ += 64 * whole;
        } else {
            std::uint8_t last[64];
            generate(last, 1);
            std::memcpy(data, last, size);
            volatile std::uint8_t* wipe = last;
            for (std::size_t i = 0; i < sizeof last; ++i) wipe[i] = 0;
            sinceReseed_ += size;
            size = 0;
        }
    }
    // Runs after an empty request too.
    replaceKey();
}
