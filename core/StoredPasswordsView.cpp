/*
 * Turns the records into the rows to show, held as indices into records_. markReuse() groups equal
 * passwords, order() sorts the indices into ordered_, and applyFilter() copies the matching ones
 * to rows_. Each step reads what the earlier ones left, so changed records run all three, a new
 * sort column the last two and a new search text only the last. The size checks notice a list that
 * grew or shrank, but an edit that keeps the count needs recordsChanged().
 */
#include "core/StoredPasswordsView.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "core/text/Windows1252.h"

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = lowerCase1252(c);
    return lower;
}

// Negative, zero or positive as `a` sorts before, with or after `b`, letters of any case alike.
int compareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned so that bytes above 0x7F sort after the ASCII letters, also where
        // char is signed.
        const auto x = static_cast<unsigned char>(lowerCase1252(a[i]));
        const auto y = static_cast<unsigned char>(lowerCase1252(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// The needle must already be in lower case, as only the text is converted: 'bank' is found in
// 'MyBank' at index 2, while 'Bank' would not be found.
bool containsIgnoringCase(std::string_view text, std::string_view lowerNeedle) {
    if (lowerNeedle.empty()) return true;
    if (text.size() < lowerNeedle.size()) return false;
    const char first = lowerNeedle.front();
    // The size check above keeps this unsigned subtraction from wrapping.
    const std::size_t lastStart = text.size() - lowerNeedle.size();
    for (std::size_t at = 0; at <= lastStart; ++at) {
        if (lowerCase1252(text[at]) != first) continue;
        std::size_t i = 1;
        while (i < lowerNeedle.size() && lowerCase1252(text[at + i]) == lowerNeedle[i]) ++i;
        if (i == lowerNeedle.size()) return true;
    }
    return false;
}

void StoredPasswordsView::recordsChanged() {
    markReuse();
    order();
    applyFilter();
}

void StoredPasswordsView::sortBy(RecordColumn column, bool descending) {
    sortColumn_ = column;
    descending_ = descending;
    order();
    applyFilter();
}

// The words are joined again with single spaces and searched as one phrase, not one by one. The
// reused word may stand anywhere among them and is taken out of the phrase.
void StoredPasswordsView::filter(std::string_view text) {
    reusedOnly_ = false;
    needle_.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // find() gives npos for the last word; min() turns that into the end of the text.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = lowerCase(text.substr(start, end - start));
        if (word == kReusedWord) {
            reusedOnly_ = true;
        } else {
            if (!needle_.empty()) needle_ += ' ';
            needle_ += word;
        }
        at = end;
    }
    applyFilter();
}

// A group is named by the index of the first record with that password: for x, y, x and an empty
// one the groups are 0, kNotReused, 0, kNotReused.
void StoredPasswordsView::markReuse() {
    reuseGroup_.assign(records_.size(), kNotReused);
    // Keys are views of the records' own passwords: the map holds no copy of a secret.
    std::unordered_map<std::string_view, std::uint32_t> firstWith;
    firstWith.reserve(records_.size());
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const std::string& password = records_[i].password;
        if (password.empty()) continue;
        const auto [found, added] = firstWith.try_emplace(password, i);
        if (!added) {
            reuseGroup_[i] = found->second;
            // The first holder learns that it is reused only when a second one turns up; later
            // repeats write the same value again.
            reuseGroup_[found->second] = found->second;
        }
    }
}

void StoredPasswordsView::order() {
    // A list that changed size without being told (emptied by a lock) is never read past its end.
    if (reuseGroup_.size() != records_.size()) markReuse();
    ordered_.resize(records_.size());
    std::iota(ordered_.begin(), ordered_.end(), 0u);
    const auto byText = [this](std::string StoredPassword::*field) {
        return [this, field](std::uint32_t a, std::uint32_t b) {
            return compareIgnoringCase(records_[a].*field, records_[b].*field) < 0;
        };
    };
    switch (sortColumn_) {
        case RecordColumn::Number:
            break;
        case RecordColumn::NameLogin:
            std::stable_sort(ordered_.begin(), ordered_.end(), byText(&StoredPassword::nameLogin));
            break;
        case RecordColumn::Url:
            std::stable_sort(ordered_.begin(), ordered_.end(), byText(&StoredPassword::url));
            break;
        case RecordColumn::Password:
            // Reused passwords first, by the first record that has each; the text plays no part.
            std::stable_sort(ordered_.begin(), ordered_.end(), [this](std::uint32_t a, std::uint32_t b) {
                // kNotReused has to compare above the record indices for the unreused records to
                // come last.
                return reuseGroup_[a] < reuseGroup_[b];
            });
            break;
    }
    // Reversing also turns ties around: records with equal names then appear in the opposite of
    // list order.
    if (descending_) std::reverse(ordered_.begin(), ordered_.end());
}

void StoredPasswordsView::applyFilter() {
    rows_.clear();
    // Indices from a longer list would reach past the end of records_, so they are rebuilt before
    // use.
    if (ordered_.size() != records_.size()) order();
    if (needle_.empty() && !reusedOnly_) {
        rows_ = ordered_;
        return;
    }
    for (std::uint32_t index : ordered_) {
        if (reusedOnly_ && reuseGroup_[index] == kNotReused) continue;
        const StoredPassword& record = records_[index];
        // An empty needle matches everything, so the reused word alone shows each reused record.
        // The password text itself is not searched.
        if (containsIgnoringCase(record.nameLogin, needle_) || containsIgnoringCase(record.url, needle_))
            rows_.push_back(index);
    }
}
