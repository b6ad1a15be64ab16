#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
        const std::uint64_t y = (static_cast<std::uint64_t>(kMultiplier) * static_cast<std::uint32_t>(state_) +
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
    std::int64_t scaled(std::int64_t n) override { return static_cast<std::int64_t>(next() * static_cast<double>(n)); }

private:
    std::int32_t state_ = -1;  // -1: never seeded
};

// Draws from the operating system's cryptographically secure generator, buffered; the index
// rules are unbiased (rejection sampling) and use as few random bytes as the range needs.
class SecureRandom final : public IndexSource {
public:
    double next() override;
    std::int32_t scaledModulo(std::int32_t n) override { return scaledClamped(n < 32767 ? n : 32767); }
    std::int32_t scaledClamped(std::int32_t n) override {
        return n <= 1 ? 0 : static_cast<std::int32_t>(uniform(static_cast<std::uint64_t>(n)));
    }
    std::int64_t scaled(std::int64_t n) override {
        return n <= 1 ? 0 : static_cast<std::int64_t>(uniform(static_cast<std::uint64_t>(n)));
    }
    // Uniform in 0..n-1, n >= 2.
    std::uint64_t uniform(std::uint64_t n) {
        if (n <= 0x100) return uniformFromBytes<1>(n);
        if (n <= 0x10000) return uniformFromBytes<2>(n);
        if (n <= 0x100000000ull) return uniformFromBytes<4>(n);
        return uniformFromBytes<8>(n);
    }

private:
    // Lemire's multiply-and-shift with rejection: unbiased, and a division only in the rare case
    // that the low part falls into the short first interval.
    template <int Bytes>
    std::uint64_t uniformFromBytes(std::uint64_t n) {
        if constexpr (Bytes == 8) {
            const std::uint64_t excess = (0 - n) % n;
            for (;;) {
                const std::uint64_t value = take<8>();
                if (value <= ~0ull - excess) return value % n;
            }
        } else {
            constexpr int kBits = 8 * Bytes;
            constexpr std::uint64_t kMask = (1ull << kBits) - 1;
            std::uint64_t product = take<Bytes>() * n;
            if ((product & kMask) < n) {
                const std::uint64_t threshold = (kMask + 1) % n;
                while ((product & kMask) < threshold) product = take<Bytes>() * n;
            }
            return product >> kBits;
        }
    }
    template <int Bytes>
    std::uint64_t take() {
        if (pos_ + Bytes > buffer_.size()) refill();
        std::uint64_t value = 0;
        for (int i = 0; i < Bytes; ++i) value = (value << 8) | buffer_[pos_ + i];
        pos_ += Bytes;
        return value;
    }
    void refill();

    std::array<std::uint8_t, 8192> buffer_{};
    std::size_t pos_ = buffer_.size();
};
