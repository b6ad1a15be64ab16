#include "core/text/LineIndex.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The first line feed in [from, end), or end, found eight bytes at a time. The C library of the
// Windows build (msvcrt) looks at one byte at a time, which took a third of the time from a job's
// end to its 100 MB result on screen.
const char* findLineFeed(const char* from, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighBits = 0x8080808080808080u;
        constexpr std::uint64_t kFeeds = kOnes * '\n';
        while (end - from >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, from, sizeof word);
            // A byte of `others` is zero where the text holds a line feed; the lowest such byte
            // sets the lowest marked bit (only bytes above it can be marked falsely).
            const std::uint64_t others = word ^ kFeeds;
            const std::uint64_t marked = (others - kOnes) & ~others & kHighBits;
            if (marked) return from + std::countr_zero(marked) / 8;
            from += sizeof word;
        }
    }
    while (from != end && *from != '\n') ++from;
    return from;
}

}  // namespace

void LineIndex::assign(std::string_view text) {
    lines_.clear();
    longestLine_ = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* start = begin;
    const auto add = [&](const char* lineEnd) {
        lines_.push_back(
            {static_cast<std::size_t>(start - begin), static_cast<std::size_t>(lineEnd - begin)});
        longestLine_ = std::max(longestLine_, static_cast<std::size_t>(lineEnd - start));
    };
    while (start != end) {
        const char* feed = findLineFeed(start, end);
        if (feed == end) break;
        add(feed != start && feed[-1] == '\r' ? feed - 1 : feed);
        start = feed + 1;
    }
    add(end);
}

std::size_t LineIndex::lineOf(std::size_t offset) const {
    // Finds the first line that starts after `offset`; the one before it holds the offset. An
    // offset past the end gives the last line.
    const auto after =
        std::upper_bound(lines_.begin(), lines_.end(), offset,
                         [](std::size_t value, const Line& line) { return value < line.start; });
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}
