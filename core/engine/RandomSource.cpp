#include "core/engine/RandomSource.h"

#include <algorithm>

double SecureRandom::next() {
    // 53 random bits: every double in [0, 1) with that spacing is equally likely.
    return static_cast<double>(takeEightBytes() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {
// The full product of two 64-bit values (a GCC and Clang extension on 64-bit targets).
__extension__ using Product = unsigned __int128;
}  // namespace

// k = digits indices in 0..n-1 from one 64-bit draw x, by Lemire's method for N = n^k: the draw is
// kept unless the low half of x * N falls below 2^64 mod N (probability below N / 2^64 <= 2^-8),
// and then floor(x * N / 2^64) is uniform in 0..N-1. Its base-n digits, most significant first,
// are read off one multiplication at a time: the high half of r * n, with r the low half before.
void SecureRandom::uniformSeries(std::uint32_t n, std::int32_t* out, std::size_t count) {
    constexpr std::uint64_t kLargestProduct = std::uint64_t{1} << 56;
    std::uint64_t range = n;
    int digits = 1;
    while (range <= kLargestProduct / n) {
        range *= n;
        ++digits;
    }
    const std::uint64_t threshold = (0 - range) % range;
    while (count > 0) {
        std::uint64_t x = takeEightBytes();
        while (x * range < threshold) [[unlikely]] x = takeEightBytes();
        const std::size_t taken = std::min<std::size_t>(count, static_cast<std::size_t>(digits));
        for (std::size_t i = 0; i < taken; ++i) {
            const Product product = static_cast<Product>(x) * n;
            out[i] = static_cast<std::int32_t>(product >> 64);
            x = static_cast<std::uint64_t>(product);
        }
        out += taken;
        count -= taken;
    }
}

std::uint64_t SecureRandom::redrawFromTwoBytes(std::uint64_t n, std::uint64_t product) {
    const std::uint64_t threshold = 0x10000 % n;
    while ((product & 0xFFFF) < threshold) product = takeTwoBytes() * n;
    return product >> 16;
}

std::uint64_t SecureRandom::uniformFromWords(std::uint64_t n) {
    if (n <= 0x100000000ull) {
        std::uint64_t product = takeFourBytes() * n;
        if ((product & 0xFFFFFFFFu) < n) {
            const std::uint64_t threshold = 0x100000000ull % n;
            while ((product & 0xFFFFFFFFu) < threshold) product = takeFourBytes() * n;
        }
        return product >> 32;
    }
    // Plain rejection of the top partial interval, then a remainder.
    const std::uint64_t excess = (0 - n) % n;
    for (;;) {
        const std::uint64_t value = takeEightBytes();
        if (value <= ~0ull - excess) return value % n;
    }
}

std::uint64_t SecureRandom::takeFourBytes() {
    if (pos_ + 4 > end_) refill();
    std::uint32_t value;
    std::memcpy(&value, buffer_.data() + pos_, sizeof value);
    pos_ += 4;
    return value;
}

std::uint64_t SecureRandom::takeEightBytes() {
    if (pos_ + 8 > end_) refill();
    std::uint64_t value;
    std::memcpy(&value, buffer_.data() + pos_, sizeof value);
    pos_ += 8;
    return value;
}

void SecureRandom::refill() {
    const std::size_t wanted = std::min(kBufferSize, std::max(kFirstFill, 2 * end_));
    stream_.fill(buffer_.data(), wanted);
    pos_ = 0;
    end_ = wanted;
}
