/*
 * Changes a stored passwords list in memory, where a deletion first turns the selection into the
 * ascending, unique indexes its one-pass compaction relies on, and also trims text and tests
 * address prefixes.
 */
#include "core/storage/StoredPasswordEdits.h"

#include <algorithm>
#include <cctype>

namespace {

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // std::tolower is undefined for a negative char, so bytes above 127 are cast first.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Keeps the entries whose index is not in `rows` (ascending, no repeats), moving each survivor once.
void eraseRows(StoredPasswordList& list, const std::vector<std::int32_t>& rows) {
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // With 4 records and rows {1, 3}, record 0 stays, record 2 moves to index 1 and the list
        // is cut to 2.
        if (next < rows.size() && static_cast<std::size_t>(rows[next]) == i) {
            ++next;
            continue;
        }
        // A record moved onto itself could lose its strings.
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

}  // namespace

void replaceStoredPassword(StoredPasswordList& list, std::size_t index, StoredPassword record) {
    if (index < list.size()) list[index] = std::move(record);
}

void deleteStoredPasswords(StoredPasswordList& list, const std::vector<std::int32_t>& rows) {
    std::vector<std::int32_t> sorted;
    sorted.reserve(rows.size());
    for (std::int32_t row : rows)
        if (row >= 0) sorted.push_back(row);
    // eraseRows waits at one row until its index comes up: with {3, 1} or {1, 1, 3} it would stick
    // at the second entry and miss the rest.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.empty()) return;
    eraseRows(list, sorted);
}

std::string stripWhiteSpace(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
    while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
    return std::string(text);
}

bool isWebAddress(std::string_view text) {
    return startsWithIgnoringCase(text, "http://") || startsWithIgnoringCase(text, "https://");
}
