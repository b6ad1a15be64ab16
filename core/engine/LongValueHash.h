#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/engine/KeyedHash.h"

// A keyed 128-bit digest that stays cheap for long values: a value longer than 32 bytes is first
// compressed by NH, the universal hash of UMAC, to 32 bytes a kilobyte (four NH sums under keys
// shifted by four words, so two different values of one length agree on all four with probability
// at most 2^-128), and what is left goes through SipHash with the value's length. NH costs a few
// instructions for eight bytes where SipHash costs some twenty; both keys come from the system.
class LongValueHash {
  public:
    static constexpr std::size_t kChunkBytes = 1024;
    static constexpr std::size_t kShiftWords = 4;
    static constexpr std::size_t kLanes = 4;
    // 32-bit words: a chunk's own and the shifts of the three further sums.
    static constexpr std::size_t kKeyWords = kChunkBytes / 4 + (kLanes - 1) * kShiftWords;
    using NhKey = std::array<std::uint32_t, kKeyWords>;
    using NhSums = std::array<std::uint64_t, kLanes>;

    // Both keys drawn from the operating system's generator.
    LongValueHash();
    LongValueHash(const HashKey& sipKey, const NhKey& nhKey) : sipKey_(sipKey), nhKey_(nhKey) {}

    Digest128 operator()(std::string_view value) const;

    // The four NH sums of up to kChunkBytes bytes, zero-padded to whole 32-byte blocks: within each
    // block word j is paired with word j + 4. `vectors` takes the processor's vector unit where
    // there is one; both ways give the same sums.
    static NhSums nhSums(const NhKey& key, const std::uint8_t* data, std::size_t size, bool vectors = true);

  private:
    HashKey sipKey_;
    NhKey nhKey_;
};
