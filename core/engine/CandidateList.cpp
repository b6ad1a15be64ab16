#include "core/engine/CandidateList.h"

CandidateList::CandidateList(std::vector<std::int32_t> codes) : codes_(std::move(codes)) {
    // A counting sort by byte, stable, so each group stays in ascending order.
    for (std::int32_t code : codes_) ++firstOf_[static_cast<std::size_t>(byteOf(code)) + 1];
    for (std::size_t b = 1; b < firstOf_.size(); ++b) firstOf_[b] += firstOf_[b - 1];
    std::array<std::uint32_t, 256> next{};
    for (std::size_t b = 0; b < next.size(); ++b) next[b] = firstOf_[b];
    entriesByByte_.resize(codes_.size());
    for (std::size_t i = 0; i < codes_.size(); ++i)
        entriesByByte_[next[static_cast<std::size_t>(byteOf(codes_[i]))]++] = static_cast<std::int32_t>(i);
}
