/*
 * Inserts digests into a linear-probing table whose power-of-two size lets a mask stand in for a
 * modulo.
 */
#include "core/engine/ProducedSet.h"

namespace {
constexpr std::size_t kSmallestTable = 64;
}

ProducedSet::ProducedSet(std::size_t expected) {
    // For 100 expected values: 64, 128, then 256, the first size of at least 200.
    std::size_t capacity = kSmallestTable;
    while (capacity < 2 * expected) capacity *= 2;
    grow(capacity);
}

void ProducedSet::add(const Digest128& digest) {
    // Growing first keeps half the slots empty, so probing always ends.
    if ((count_ + 1) * 2 > slots_.size()) grow(slots_.size() * 2);
    std::size_t i = digest.low & mask_;
    for (; !(slots_[i] == kEmpty); i = (i + 1) & mask_)
        if (slots_[i] == digest) return;
    slots_[i] = digest;
    ++count_;
}

void ProducedSet::grow(std::size_t capacity) {
    std::vector<Digest128> old = std::move(slots_);
    slots_.assign(capacity, kEmpty);
    mask_ = capacity - 1;
    for (const Digest128& slot : old) {
        if (slot == kEmpty) continue;
        std::size_t i = slot.low & mask_;
        while (!(slots_[i] == kEmpty)) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}
