#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// An ordered list of codes to draw one from, some codes left out. Codes are compared as the
// bytes they stand for. A code may stand in the list more than once (two selected sets that share
// a code both add it to the pool); leaving a code out then leaves out every entry that holds it,
// so a neighbour's character is never repeated through its second copy.
class CandidateList {
  public:
    CandidateList() = default;
    explicit CandidateList(std::vector<std::int32_t> codes);

    std::int32_t size() const { return static_cast<std::int32_t>(codes_.size()); }
    std::int32_t at(std::int32_t index) const { return codes_[static_cast<std::size_t>(index)]; }

    // One draw, scaled-clamped over the candidates left once the codes `left` and `right`
    // (-1: none) are taken out. When nothing is left, the draw is made over the whole list: the
    // position must still get a character, and the nearest thing to the rule is any of them.
    template <class Source>
    [[gnu::always_inline]] std::int32_t drawExcluding(Source& source, std::int32_t left,
                                                      std::int32_t right) const {
        const std::int32_t leftByte = left < 0 ? -1 : byteOf(left);
        std::int32_t rightByte = right < 0 ? -1 : byteOf(right);
        if (rightByte == leftByte) rightByte = -1;
        const std::span<const std::int32_t> ra = entriesOf(leftByte);
        const std::span<const std::int32_t> rb = entriesOf(rightByte);
        const auto remaining = size() - static_cast<std::int32_t>(ra.size() + rb.size());
        if (remaining <= 0) return at(source.scaledClamped(size()));
        std::int32_t index = source.scaledClamped(remaining);
        if (ra.size() <= 1 && rb.size() <= 1) {
            // The usual case, every code once: step over the lower removed entry, then the higher,
            // without branches that the random index would make unpredictable.
            const std::int32_t a = ra.empty() ? size() : ra[0];
            const std::int32_t b = rb.empty() ? size() : rb[0];
            index += std::min(a, b) <= index;
            index += std::max(a, b) <= index;
            return at(index);
        }
        // Walk the removed entries in ascending order, stepping over each that lies at or before.
        std::size_t a = 0, b = 0;
        for (;;) {
            std::int32_t next;
            if (a < ra.size() && (b >= rb.size() || ra[a] < rb[b])) {
                next = ra[a++];
            } else if (b < rb.size()) {
                next = rb[b++];
            } else {
                break;
            }
            if (next > index) break;
            ++index;
        }
        return at(index);
    }

    static std::int32_t byteOf(std::int32_t code) { return code & 0xFF; }

  private:
    // The entries holding `byte` in ascending order; none for -1.
    std::span<const std::int32_t> entriesOf(std::int32_t byte) const {
        if (byte < 0) return {};
        const auto b = static_cast<std::size_t>(byte);
        return std::span<const std::int32_t>(entriesByByte_)
            .subspan(firstOf_[b], firstOf_[b + 1] - firstOf_[b]);
    }

    std::vector<std::int32_t> codes_;
    // Every entry's index, grouped by byte and ascending within a group: one allocation rather
    // than one list per byte, as a short job builds several of these.
    std::vector<std::int32_t> entriesByByte_;
    std::array<std::uint32_t, 257> firstOf_{};  // group b is entriesByByte_[firstOf_[b], firstOf_[b + 1])
};
