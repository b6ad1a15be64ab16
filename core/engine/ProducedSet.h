#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/engine/KeyedHash.h"
#include "core/engine/LongValueHash.h"

// The values a job has emitted, for its duplicate test: only their keyed 128-bit digests, in a
// flat open-addressing table (16 bytes a slot, at most half full), so the job's text itself can go
// out as it is made. The keys are drawn from the system for each job, never from the job's source,
// so the seeded generator's sequence is untouched.
class ProducedSet {
  public:
    // `expected`: how many values the job will add, so the table never grows during it.
    explicit ProducedSet(std::size_t expected = 0);

    // The all-zero digest marks an empty slot: the one value that has it is kept with its top
    // half 1 instead (a second value sharing the other 127 bits is as unlikely as any collision).
    Digest128 digestOf(std::string_view value) const {
        Digest128 digest = hash_(value);
        if (digest == kEmpty) digest.high = 1;
        return digest;
    }
    bool contains(const Digest128& digest) const {
        for (std::size_t i = digest.low & mask_;; i = (i + 1) & mask_) {
            const Digest128& slot = slots_[i];
            if (slot == kEmpty) return false;
            if (slot == digest) return true;
        }
    }
    // Records a digest from digestOf; one already there stays once.
    void add(const Digest128& digest);

  private:
    void grow(std::size_t capacity);

    static constexpr Digest128 kEmpty{};
    LongValueHash hash_;
    std::vector<Digest128> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};
