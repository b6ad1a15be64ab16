#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/StoredPassword.h"

// The columns of the stored passwords list, as the view sorts by them.
enum class RecordColumn { Number, NameLogin, Password, Url };

// The word of the filter that shows only the records whose password another record has too.
inline constexpr std::string_view kReusedWord = "reused";

// The rows the stored passwords list shows: the records whose Name/Login or Url contains the
// filter's text (letters of any case; never the password), in the order of the chosen column.
// The order of all records is worked out when the sort or the records change, so a keystroke in
// the filter costs one pass over the records. Which passwords are shared is worked out with the
// records too, by hashing the passwords in place (no copy of one is made).
class StoredPasswordsView {
  public:
    explicit StoredPasswordsView(const StoredPasswordList& records) : records_(records) {}

    // The records changed (added, edited, deleted, imported, locked): the reuse marks, the order
    // and the rows are worked out anew.
    void recordsChanged();
    // Sorts by `column` (ascending, or descending when `descending`); the Number column is the
    // list's own order. The Password column puts the reused passwords first, each group of the same
    // password together, and never orders passwords by their text.
    void sortBy(RecordColumn column, bool descending);
    // Shows the records matching `text`: each word "reused" keeps only the reused records, the rest
    // of the text (its words joined by one space) must be found in the Name/Login or the Url.
    void filter(std::string_view text);

    RecordColumn sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return descending_; }
    // The 0-based record index of each shown row.
    const std::vector<std::uint32_t>& rows() const { return rows_; }
    // True when another record has the same (non-empty) password.
    bool isReused(std::size_t record) const {
        return record < reuseGroup_.size() && reuseGroup_[record] != kNotReused;
    }

  private:
    static constexpr std::uint32_t kNotReused = UINT32_MAX;
    void markReuse();
    void order();
    void applyFilter();

    const StoredPasswordList& records_;
    // For each record: the index of the first record with its password, or kNotReused.
    std::vector<std::uint32_t> reuseGroup_;
    std::vector<std::uint32_t> ordered_;
    std::vector<std::uint32_t> rows_;
    RecordColumn sortColumn_ = RecordColumn::Number;
    bool descending_ = false;
    std::string needle_;  // the filter's text in lower case
    bool reusedOnly_ = false;
};

// True when `text` contains `lowerNeedle` (already in lower case), Windows-1252 letters of any case.
bool containsIgnoringCase(std::string_view text, std::string_view lowerNeedle);
