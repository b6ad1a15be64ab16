/*
 * Holds the SecureRandom paths that are not inlined; their draws take bytes from the shared buffer
 * through takeWord, which calls refill when too few remain.
 */
#include "core/engine/RandomSource.h"

#include <algorithm>

double SecureRandom::next() {
    // 53 random bits: every double in [0, 1) with that spacing is equally likely.
    return static_cast<double>(takeWord<std::uint64_t>() >> 11) * (1.0 / 9007199254740992.0);
}

void SecureRandom::uniformSeries(std::uint32_t n, std::int32_t* out, std::size_t count) {
    forEachUniform(n, count,
                   [out](std::uint32_t index) mutable { *out++ = static_cast<std::int32_t>(index); });
}

std::uint64_t SecureRandom::redrawFromTwoBytes(std::uint64_t n, std::uint64_t product) {
    // For n = 74 the exact bound is 46, so a low half of 46 to 73 is kept without another draw.
    const std::uint64_t threshold = 0x10000 % n;
    while ((product & 0xFFFF) < threshold) product = takeWord<std::uint16_t>() * n;
    return product >> 16;
}

std::uint64_t SecureRandom::uniformFromWords(std::uint64_t n) {
    if (n <= 0x100000000ull) {
        std::uint64_t product = takeWord<std::uint32_t>() * n;
        if ((product & 0xFFFFFFFFu) < n) {
            const std::uint64_t threshold = 0x100000000ull % n;
            while ((product & 0xFFFFFFFFu) < threshold) product = takeWord<std::uint32_t>() * n;
        }
        return product >> 32;
    }
    // Plain rejection of the top partial interval, then a remainder.
    const std::uint64_t excess = (0 - n) % n;
    for (;;) {
        const std::uint64_t value = takeWord<std::uint64_t>();
        // The accepted values number a multiple of n, so every remainder is equally likely.
        if (value <= ~0ull - excess) return value % n;
    }
}

void SecureRandom::refill() {
    // Since end_ still holds the last fill's size, fills run 256, 512, 1024 and so on to 65536.
    const std::size_t wanted = std::min(kBufferSize, std::max(kFirstFill, 2 * end_));
    stream_.fill(buffer_.data(), wanted);
    pos_ = 0;
    end_ = wanted;
    bytesDrawn_ += wanted;
}
