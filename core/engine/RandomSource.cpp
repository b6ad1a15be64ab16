#include "core/engine/RandomSource.h"

#include <algorithm>

double SecureRandom::next() {
    // 53 random bits: every double in [0, 1) with that spacing is equally likely.
    return static_cast<double>(takeEightBytes() >> 11) * (1.0 / 9007199254740992.0);
}

void SecureRandom::uniformSeries(std::uint32_t n, std::int32_t* out, std::size_t count) {
    forEachUniform(n, count,
                   [out](std::uint32_t index) mutable { *out++ = static_cast<std::int32_t>(index); });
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

void SecureRandom::refill() {
    const std::size_t wanted = std::min(kBufferSize, std::max(kFirstFill, 2 * end_));
    stream_.fill(buffer_.data(), wanted);
    pos_ = 0;
    end_ = wanted;
}
