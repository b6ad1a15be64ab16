#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/crypto/ChaCha20Blocks.h"

// Cryptographically secure bytes at memory speed: the ChaCha20 keystream under a key drawn from
// the operating system's generator, the construction arc4random and the Linux kernel use. After
// every request the key is replaced by keystream that was never handed out, so a later state
// cannot reproduce earlier output; the key is drawn from the system afresh every 16 MiB.
// (Some systems' generators, Wine's among them, deliver only tens of MB/s.)
class ChaCha20Stream {
  public:
    // `path`: the vector code that makes the keystream (tests choose each one the processor runs).
    explicit ChaCha20Stream(chacha20::Path path = chacha20::fastestPath());
    ~ChaCha20Stream();
    ChaCha20Stream(const ChaCha20Stream&) = delete;
    ChaCha20Stream& operator=(const ChaCha20Stream&) = delete;

    void fill(std::uint8_t* data, std::size_t size);
    chacha20::Path path() const { return path_; }

    // One 64-byte block of the keystream, by the plain scalar code.
    static std::array<std::uint8_t, 64> block(const std::array<std::uint32_t, 8>& key, std::uint32_t counter,
                                              const std::array<std::uint32_t, 3>& nonce);

  private:
    void reseed();
    void replaceKey();
    // `count` blocks from the current counter on, with the fastest vector path; advances the counter.
    void generate(std::uint8_t* out, std::size_t count);

    std::array<std::uint32_t, 8> key_{};
    std::array<std::uint32_t, 3> nonce_{};
    std::uint32_t counter_ = 0;
    std::size_t sinceReseed_ = 0;
    chacha20::Path path_;
};
