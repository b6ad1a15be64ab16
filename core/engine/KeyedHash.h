#pragma once

#include <cstdint>
#include <string_view>

// A 128-bit digest under a 128-bit secret key: SipHash-2-4 with its 128-bit output. A job's
// duplicate test keeps only these digests of what it has produced. Under a key drawn afresh for
// each job, two different values share a digest with probability about 2^-128, whatever they are.
struct Digest128 {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const Digest128&, const Digest128&) = default;
};

struct HashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

Digest128 keyedHash(const HashKey& key, std::string_view message);
