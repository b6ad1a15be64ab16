#include "core/engine/LongValueHash.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/platform/SystemRandom.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define TOKENWERK_NH_SSE2 1
#endif

namespace {

constexpr std::size_t kBlockBytes = 32;
constexpr std::size_t kBlockWords = kBlockBytes / 4;

using NhKey = LongValueHash::NhKey;
using NhSums = LongValueHash::NhSums;

// Adds the NH products of `blocks` whole blocks to `sums`, block b under the key words from 8b on.
void scalarBlocks(const std::uint32_t* key, const std::uint8_t* data, std::size_t blocks, NhSums& sums) {
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint32_t m[kBlockWords];
        std::memcpy(m, data + b * kBlockBytes, sizeof m);  // every target is little-endian
        const std::uint32_t* k = key + b * kBlockWords;
        for (std::size_t lane = 0; lane < LongValueHash::kLanes; ++lane) {
            const std::uint32_t* kl = k + lane * LongValueHash::kShiftWords;
            for (std::size_t j = 0; j < 4; ++j)
                sums[lane] += static_cast<std::uint64_t>(m[j] + kl[j]) * (m[j + 4] + kl[j + 4]);
        }
    }
}

#if defined(TOKENWERK_NH_SSE2)
// Words 0-3 of a block against words 4-7, two products a multiplication: the even lanes, then the
// odd ones shifted down.
void sse2Blocks(const std::uint32_t* key, const std::uint8_t* data, std::size_t blocks, NhSums& sums) {
    __m128i total[LongValueHash::kLanes];
    for (__m128i& t : total) t = _mm_setzero_si128();
    for (std::size_t b = 0; b < blocks; ++b) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + b * kBlockBytes));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + b * kBlockBytes + 16));
        const std::uint32_t* k = key + b * kBlockWords;
        for (std::size_t lane = 0; lane < LongValueHash::kLanes; ++lane) {
            const std::uint32_t* kl = k + lane * LongValueHash::kShiftWords;
            const __m128i a = _mm_add_epi32(low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kl)));
            const __m128i c = _mm_add_epi32(high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kl + 4)));
            total[lane] = _mm_add_epi64(total[lane], _mm_mul_epu32(a, c));
            total[lane] =
                _mm_add_epi64(total[lane], _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(c, 32)));
        }
    }
    for (std::size_t lane = 0; lane < LongValueHash::kLanes; ++lane) {
        std::uint64_t halves[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), total[lane]);
        sums[lane] += halves[0] + halves[1];
    }
}
#endif

}  // namespace

LongValueHash::LongValueHash() {
    std::uint8_t fresh[16];
    fillSystemRandom(fresh, sizeof fresh);
    std::memcpy(&sipKey_.k0, fresh, 8);
    std::memcpy(&sipKey_.k1, fresh + 8, 8);
    fillSystemRandom(reinterpret_cast<std::uint8_t*>(nhKey_.data()), sizeof nhKey_);
}

LongValueHash::NhSums LongValueHash::nhSums(const NhKey& key, const std::uint8_t* data, std::size_t size,
                                            bool vectors) {
    const auto addBlocks = [vectors](const std::uint32_t* k, const std::uint8_t* d, std::size_t count,
                                     NhSums& s) {
#if defined(TOKENWERK_NH_SSE2)
        if (vectors) return sse2Blocks(k, d, count, s);
#endif
        (void)vectors;
        scalarBlocks(k, d, count, s);
    };
    NhSums sums{};
    const std::size_t whole = size / kBlockBytes;
    addBlocks(key.data(), data, whole, sums);
    if (const std::size_t rest = size % kBlockBytes; rest != 0) {
        // The last block padded with zeros, under the key words of its place.
        std::uint8_t last[kBlockBytes] = {};
        std::memcpy(last, data + whole * kBlockBytes, rest);
        addBlocks(key.data() + whole * kBlockWords, last, 1, sums);
    }
    return sums;
}

Digest128 LongValueHash::operator()(std::string_view value) const {
    // Up to 32 bytes SipHash takes the value itself; longer ones it takes as their NH sums and the
    // length, 40 bytes or more, so the two kinds of input never meet.
    if (value.size() <= kBlockBytes) return keyedHash(sipKey_, value);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.data());
    // Room for eight chunks; a longer value's sums so far are folded into their digest first.
    std::uint64_t words[2 + 8 * kLanes + 1];
    std::size_t used = 0;
    const auto digestOfWords = [this, &words, &used] {
        return keyedHash(sipKey_, {reinterpret_cast<const char*>(words), used * sizeof words[0]});
    };
    for (std::size_t offset = 0; offset < value.size(); offset += kChunkBytes) {
        if (used + kLanes + 1 > std::size(words)) {
            const Digest128 folded = digestOfWords();
            words[0] = folded.low;
            words[1] = folded.high;
            used = 2;
        }
        for (std::uint64_t sum : nhSums(nhKey_, bytes + offset, std::min(kChunkBytes, value.size() - offset)))
            words[used++] = sum;
    }
    words[used++] = value.size();
    return digestOfWords();
}
