/*
 * Records the start and end offsets of every line in one scan, then answers offset lookups by
 * binary search. The offsets refer to the text given to assign, which is not kept, so a changed
 * text needs a new assign.
 */
#include "core/text/LineIndex.h"

#include <algorithm>
#include <cstring>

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
        const auto* feed =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(end - start)));
        if (!feed) break;
        add(feed != start && feed[-1] == '\r' ? feed - 1 : feed);
        start = feed + 1;
    }
    // Runs for empty text too, so there is always at least one line.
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
