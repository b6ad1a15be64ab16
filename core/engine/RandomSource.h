#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/crypto/ChaCha20Stream.h"

// What generation code draws from: a fraction in [0, 1) and three ways of turning draws into an
// index. Generation code calls only the index rules, so the same code runs on either source.
class IndexSource {
  public:
    virtual ~IndexSource() = default;
    virtual double next() = 0;
    // An index in 0..min(n, 32767)-1.
    virtual std::int32_t scaledModulo(std::int32_t n) = 0;
    // An index in 0..n-1.
    virtual std::int32_t scaledClamped(std::int32_t n) = 0;
    // An index in 0..n-1 (the exact generator applies no clamp: next() never reaches 1).
    virtual std::int64_t scaled(std::int64_t n) = 0;
};

// The linear congruential generator URAND (Forsythe, Malcolm and Moler), modulus 2^31. Its sequence
// for a given seed is part of the stored-passwords key derivation, so it is reproduced bit for bit.
// Not for secrets: every instance is seeded by its user with a number that is easy to guess.
class RandomSource final : public IndexSource {
  public:
    static constexpr std::int32_t kMultiplier = 843314861;
    static constexpr std::int32_t kIncrement = 453816693;
    static constexpr double kScale = 1.0 / 2147483648.0;

    // A seed of 0 or below becomes 1.
    void seed(std::int32_t s) { state_ = s > 0 ? s : 1; }
    // Seeding from the millisecond tick count keeps the count modulo 2^31.
    void seedFromTicks(std::uint32_t ticks) { seed(static_cast<std::int32_t>(ticks & 0x7FFFFFFFu)); }
    std::int32_t state() const { return state_; }

    double next() override {
        if (state_ == -1) seed(1);
        const std::uint64_t y =
            (static_cast<std::uint64_t>(kMultiplier) * static_cast<std::uint32_t>(state_) +
             static_cast<std::uint64_t>(kIncrement)) &
            0x7FFFFFFFu;
        state_ = static_cast<std::int32_t>(y);
        return state_ * kScale;
    }
    std::int32_t scaledModulo(std::int32_t n) override {
        const auto product = static_cast<std::int32_t>(next() * 32767.0);
        return n > 0 ? product % n : 0;
    }
    std::int32_t scaledClamped(std::int32_t n) override {
        const auto index = static_cast<std::int32_t>(next() * n);
        return index < n - 1 ? index : n - 1;
    }
    std::int64_t scaled(std::int64_t n) override {
        return static_cast<std::int64_t>(next() * static_cast<double>(n));
    }

  private:
    std::int32_t state_ = -1;  // -1: never seeded
};

// Draws from a ChaCha20 keystream keyed from the operating system's cryptographically secure
// generator (see ChaCha20Stream), buffered; the index rules are unbiased (rejection sampling). A large job
// draws once or twice per character, so the common path is inlined and nearly free of branches that depend on
// the random values: on the processors measured a mispredicted branch costs more than the system generator
// takes for the extra byte that avoids it. So a range reads one byte only where that throws away at most 2%
// of draws (digits: 256 mod 9 = 4), and two bytes otherwise (74 codes: 0.05% instead of 13%).
class SecureRandom final : public IndexSource {
  public:
    // `path`: the keystream's vector code, the fastest by default (tests choose each one).
    explicit SecureRandom(chacha20::Path path = chacha20::fastestPath()) : stream_(path) {}
    chacha20::Path path() const { return stream_.path(); }
    double next() override;
    std::int32_t scaledModulo(std::int32_t n) override { return scaledClamped(n < 32767 ? n : 32767); }
    [[gnu::always_inline]] std::int32_t scaledClamped(std::int32_t n) override {
        return n <= 1 ? 0 : static_cast<std::int32_t>(uniform(static_cast<std::uint64_t>(n)));
    }
    [[gnu::always_inline]] std::int64_t scaled(std::int64_t n) override {
        return n <= 1 ? 0 : static_cast<std::int64_t>(uniform(static_cast<std::uint64_t>(n)));
    }
    // Uniform in 0..n-1, n >= 2, by Lemire's multiply-and-shift with rejection: x * n >> 8k for
    // k random bytes x, unless the low 8k bits of the product fall below 2^8k mod n.
    [[gnu::always_inline]] std::uint64_t uniform(std::uint64_t n) {
        if (n <= 0x100 && kByteThresholds[n] <= kFewByteRejections) {
            const std::uint64_t threshold = kByteThresholds[n];
            std::uint64_t product = takeWord<std::uint8_t>() * n;
            while ((product & 0xFF) < threshold) [[unlikely]] product = takeWord<std::uint8_t>() * n;
            return product >> 8;
        }
        if (n > 0x10000) [[unlikely]]
            return uniformFromWords(n);
        // A low half below n (at most n in 65536 draws) is the only case that needs the exact bound,
        // and so a division.
        const std::uint64_t product = takeWord<std::uint16_t>() * n;
        if ((product & 0xFFFF) < n) [[unlikely]]
            return redrawFromTwoBytes(n, product);
        return product >> 16;
    }

    // Fills out[0..count) with independent uniform indices in 0..n-1, 2 <= n <= 65536, packing as
    // many into each 8 random bytes as n allows: a pool of 74 codes takes 7.1 bits a draw instead of 16.
    void uniformSeries(std::uint32_t n, std::int32_t* out, std::size_t count);
    // The same series, each index (a std::uint32_t) handed to `take` in turn instead of stored.
    // `take` is copied: what it changes (a write pointer, a running sum) belongs in its own
    // captures, since after a char store the compiler must read again anything taken by reference.
    template <class Take>
    void forEachUniform(std::uint32_t n, std::size_t count, Take take);

    // How many keystream bytes this source has taken so far, for the benchmarks' yardstick.
    std::uint64_t bytesDrawn() const { return bytesDrawn_; }

  private:
    std::uint64_t redrawFromTwoBytes(std::uint64_t n, std::uint64_t product);
    // Ranges above 65536: Lemire's method on 32 bits, or rejection on 64.
    std::uint64_t uniformFromWords(std::uint64_t n);

    static constexpr std::uint32_t kFewByteRejections = 5;  // of 256
    static constexpr std::array<std::uint8_t, 257> kByteThresholds = [] {
        std::array<std::uint8_t, 257> thresholds{};
        for (unsigned n = 1; n <= 256; ++n) thresholds[n] = static_cast<std::uint8_t>(256 % n);
        return thresholds;
    }();

    // The next sizeof(Word) bytes of the buffer as one number (every target is little-endian).
    template <class Word>
    [[gnu::always_inline]] std::uint64_t takeWord() {
        if (pos_ + sizeof(Word) > end_) [[unlikely]]
            refill();
        Word value;
        std::memcpy(&value, buffer_.data() + pos_, sizeof value);
        pos_ += sizeof value;
        return value;
    }
    // Starts the buffer afresh; the few bytes left unread are dropped.
    void refill();

    // A job that needs a few bytes should not wait for a full buffer: each refill asks the system
    // for twice as much as the last, up to the whole buffer, where a system call's fixed cost is lost.
    static constexpr std::size_t kBufferSize = 65536;
    static constexpr std::size_t kFirstFill = 256;
    std::array<std::uint8_t, kBufferSize> buffer_;  // filled before it is read: a short job touches one page
    std::size_t pos_ = 0;
    std::size_t end_ = 0;  // the bytes in buffer_[pos_, end_) are unread
    std::uint64_t bytesDrawn_ = 0;
    ChaCha20Stream stream_;
};

// k = digits indices in 0..n-1 from one 64-bit draw x, by Lemire's method for N = n^k: the draw is
// kept unless the low half of x * N falls below 2^64 mod N (probability below N / 2^64 <= 2^-8),
// and then floor(x * N / 2^64) is uniform in 0..N-1. Its base-n digits, most significant first,
// are read off one multiplication at a time: the high half of r * n, with r the low half before.
// Each digit waits for the multiplication before it, so four draws are read off side by side,
// their chains independent, and their digits taken in turn: the first of each, then the second...
template <class Take>
void SecureRandom::forEachUniform(std::uint32_t n, std::size_t count, Take take) {
    __extension__ using Product = unsigned __int128;  // a GCC and Clang extension on 64-bit targets
    constexpr std::uint64_t kLargestRange = std::uint64_t{1} << 56;
    constexpr std::size_t kSideBySide = 4;
    std::uint64_t range = n;
    std::size_t digits = 1;
    while (range <= kLargestRange / n) {
        range *= n;
        ++digits;
    }
    const std::uint64_t threshold = (0 - range) % range;
    const auto acceptedDraw = [this, range, threshold] {
        std::uint64_t x = takeWord<std::uint64_t>();
        while (x * range < threshold) [[unlikely]] x = takeWord<std::uint64_t>();
        return x;
    };
    // An unsigned index: its widening to an address costs nothing.
    const auto nextDigit = [wide = std::uint64_t{n}](std::uint64_t& rest) {
        const Product product = static_cast<Product>(rest) * wide;
        rest = static_cast<std::uint64_t>(product);
        return static_cast<std::uint32_t>(product >> 64);
    };
    for (const std::size_t group = kSideBySide * digits; count >= group; count -= group) {
        std::uint64_t rest[kSideBySide];
        for (std::uint64_t& x : rest) x = acceptedDraw();
        for (std::size_t i = 0; i < digits; ++i)
            for (std::uint64_t& x : rest) take(nextDigit(x));
    }
    while (count > 0) {
        std::uint64_t rest = acceptedDraw();
        const std::size_t taken = count < digits ? count : digits;
        for (std::size_t i = 0; i < taken; ++i) take(nextDigit(rest));
        count -= taken;
    }
}
