/*
 * Checks the view that decides which records are shown and in what order, without moving the
 * records themselves. The view follows a list that its owner keeps: recordsChanged tells it about
 * edits, while filter and sortBy set the text and order that its rows obey together. Rows are
 * indexes into that list, so the tests compare them as 1-based record numbers. The last test
 * empties the list without telling the view, where stale indexes would point past the end.
 */
#include "core/StoredPasswordsView.h"

#include <gtest/gtest.h>

namespace {

// Record numbers (1-based) of the shown rows.
std::vector<std::uint32_t> numbers(const StoredPasswordsView& view) {
    std::vector<std::uint32_t> shown;
    // Rows count from 0 and the expected lists from 1, so row index 2 is record 3.
    for (std::uint32_t index : view.rows()) shown.push_back(index + 1);
    return shown;
}

// Records 1 and 3 share a password, while 5 and 6 are both empty, which must not count as sharing.
// The tests below rely on these positions, so a record added or moved changes their expected
// numbers.
const StoredPasswordList kRecords = {
    {"alice@mail", "same", "https://Bank.example/"},    // 1
    {"Bob", "secret-bank", "http://shop.example/"},     // 2
    {"\xC9lodie", "same", "http://forum.example/"},     // 3: E with acute
    {"carol", "unique", "https://www.bank.example/x"},  // 4
    {"dave", "", "http://dave/"},                       // 5: no password
    {"erin", "", "http://erin/"},                       // 6: no password either
};

}  // namespace

TEST(StoredPasswordsView, TheFilterMatchesNameOrUrlInAnyCaseAndNeverThePassword) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> expected;
    };
    // The special word and the remaining text must both hold: of the shared records 1 and 3, only
    // record 1 has "bank" in its Url, so "Reused bank" gives {1} in either word order.
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5, 6}}, {"BANK", {1, 4}},  // the Url, either case; record 2's password holds "bank"
        {"secret", {}},                              // passwords are never searched
        {"\xE9LO", {3}},                             // a Windows-1252 letter of the other case
        {"  bob  ", {2}},                            // spaces at the ends do not count
        {"reused", {1, 3}},  // the word for shared passwords; empty ones are not shared
        {"Reused bank", {1}},     {"bank reused", {1}},
        {"mail reused x", {}},  // the other words are one text: "mail x"
        {"nothing", {}},
    };
    StoredPasswordsView view(kRecords);
    view.recordsChanged();
    for (const Case& c : cases) {
        view.filter(c.text);
        EXPECT_EQ(numbers(view), c.expected) << c.text;
    }
}

TEST(StoredPasswordsView, SharedPasswordsAreMarkedAndFollowEdits) {
    StoredPasswordList records = kRecords;
    StoredPasswordsView view(records);
    view.recordsChanged();
    std::vector<bool> marks;
    for (std::size_t i = 0; i < records.size(); ++i) marks.push_back(view.isReused(i));
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false, false, false}));
    // Record 3 was the only partner of record 1, so this one edit must clear the mark on both.
    records[2].password = "changed";
    view.recordsChanged();
    EXPECT_FALSE(view.isReused(0));
    EXPECT_FALSE(view.isReused(2));
    EXPECT_FALSE(view.isReused(records.size())) << "past the end";
}

TEST(StoredPasswordsView, EachColumnSortsBothWaysAndTheRecordsKeepTheirOrder) {
    struct Case {
        RecordColumn column;
        bool descending;
        std::vector<std::uint32_t> expected;
    };
    // In the Url order http comes before https because ':' sorts below 's', hence record 2 (shop)
    // before record 1 (Bank). Descending is the exact reverse of ascending, ties included: the
    // equal passwords of 1 and 3 come out as 3, 1.
    const Case cases[] = {
        {RecordColumn::Number, false, {1, 2, 3, 4, 5, 6}},
        {RecordColumn::Number, true, {6, 5, 4, 3, 2, 1}},
        {RecordColumn::NameLogin, false, {1, 2, 4, 5, 6, 3}},  // letters of any case alike; E-acute after z
        {RecordColumn::NameLogin, true, {3, 6, 5, 4, 2, 1}},
        {RecordColumn::Url, false, {5, 6, 3, 2, 1, 4}},
        {RecordColumn::Url, true, {4, 1, 2, 3, 6, 5}},
        {RecordColumn::Password, false, {1, 3, 2, 4, 5, 6}},  // the shared ones together first
        {RecordColumn::Password, true, {6, 5, 4, 2, 3, 1}},
    };
    StoredPasswordsView view(kRecords);
    view.recordsChanged();
    for (const Case& c : cases) {
        view.sortBy(c.column, c.descending);
        EXPECT_EQ(numbers(view), c.expected) << static_cast<int>(c.column) << c.descending;
        EXPECT_EQ(view.sortColumn(), c.column);
        EXPECT_EQ(view.sortDescending(), c.descending);
    }
    view.sortBy(RecordColumn::NameLogin, false);
    view.filter("example");
    // The full name order is 1, 2, 4, 5, 6, 3; records 5 and 6 drop out because neither their
    // names nor their Urls contain "example".
    EXPECT_EQ(numbers(view), (std::vector<std::uint32_t>{1, 2, 4, 3})) << "the filter keeps the order";
    EXPECT_EQ(kRecords[0].nameLogin, "alice@mail");
}

TEST(StoredPasswordsView, ContainsIgnoringCase) {
    struct Case {
        const char* text;
        const char* needle;
        bool found;
    };
    // An empty needle is found in every text, even an empty one. "aab" with "ab" needs the search
    // to start again at the second letter after a partial match at the first.
    const Case cases[] = {{"Hello", "llo", true}, {"Hello", "hello", true}, {"He", "hello", false},
                          {"", "", true},         {"abc", "", true},        {"aab", "ab", true},
                          {"ab", "b", true},      {"ab", "c", false}};
    for (const Case& c : cases)
        EXPECT_EQ(containsIgnoringCase(c.text, c.needle), c.found) << c.text << c.needle;
}

TEST(StoredPasswordsView, AListEmptiedWithoutNoticeIsNeverReadPastItsEnd) {
    StoredPasswordList records = kRecords;
    StoredPasswordsView view(records);
    view.recordsChanged();
    view.sortBy(RecordColumn::Password, false);
    // No recordsChanged follows, so the view still has six rows from before; filter and sortBy
    // each have to cope with a list that is now shorter than those rows.
    records.clear();  // as a lock empties the list
    view.filter("bank");
    EXPECT_TRUE(view.rows().empty());
    view.sortBy(RecordColumn::Url, true);
    EXPECT_TRUE(view.rows().empty());
    EXPECT_FALSE(view.isReused(0));
}
