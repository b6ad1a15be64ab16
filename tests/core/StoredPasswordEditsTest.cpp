/*
 * Checks the editing steps on an in-memory password list and two text helpers used with its
 * fields. Lists come from listOf, whose numbered records show afterwards which ones survived and
 * whether their fields stayed together. Deletion is tested against fixed results and against a
 * slower one-at-a-time removal.
 */
#include "core/storage/StoredPasswordEdits.h"

#include <gtest/gtest.h>

#include "tests/support/StoredPasswordFields.h"

namespace {

// Numbers start at 1 while rows start at 0, so row 0 holds name1, pw1 and url1.
StoredPasswordList listOf(int count) {
    StoredPasswordList list;
    for (int i = 1; i <= count; ++i)
        list.push_back({"name" + std::to_string(i), "pw" + std::to_string(i), "url" + std::to_string(i)});
    return list;
}

}  // namespace

TEST(StoredPasswordEdits, ReplaceChangesOnlyARecordThatIsThere) {
    StoredPasswordList list = listOf(2);
    replaceStoredPassword(list, 1, {"n", "p", "u"});
    replaceStoredPassword(list, 5, {"x", "x", "x"});  // no such record: nothing changes
    EXPECT_EQ(list, (StoredPasswordList{{"name1", "pw1", "url1"}, {"n", "p", "u"}}));
}

TEST(StoredPasswordEdits, DeletionRemovesExactlyTheSelectedRows) {
    struct Case {
        const char* name;
        int count;
        // Rows count from 0, in any order. In the last case {3, 1, 3, -1, 9} removes name2 and
        // name4 once each and ignores -1 and 9.
        std::vector<std::int32_t> rows;
        std::vector<std::string> remaining;
    };
    const Case cases[] = {
        {"rows 1 and 3 of five", 5, {0, 2}, {"name2", "name4", "name5"}},
        {"the last row", 3, {2}, {"name1", "name2"}},
        {"every row", 3, {0, 1, 2}, {}},
        {"nothing selected", 2, {}, {"name1", "name2"}},
        {"unsorted, repeated and outside the list", 4, {3, 1, 3, -1, 9}, {"name1", "name3"}},
    };
    for (const Case& c : cases) {
        StoredPasswordList list = listOf(c.count);
        deleteStoredPasswords(list, c.rows);
        EXPECT_EQ(nameLogins(list), c.remaining) << c.name;
        // Stops here on a wrong size, since the loop below indexes list by the expected count.
        ASSERT_EQ(list.size(), c.remaining.size()) << c.name;
        for (std::size_t i = 0; i < c.remaining.size(); ++i) {
            // Dropping the four letters of "name" leaves the record's number, which shows that
            // password and URL moved together with their name.
            const std::string number = c.remaining[i].substr(4);
            EXPECT_EQ(list[i].password, "pw" + number) << c.name;
            EXPECT_EQ(list[i].url, "url" + number) << c.name;
        }
    }
}

TEST(StoredPasswordEdits, DeletionMatchesRemovingOneByOneWithShiftedPositions) {
    StoredPasswordList fast = listOf(200);
    StoredPasswordList slow = listOf(200);
    std::vector<std::int32_t> rows;
    // Gives rows 3, 10, 17 and so on up to 199, so the last record is among those deleted.
    for (std::int32_t row = 3; row < 200; row += 7) rows.push_back(row);
    deleteStoredPasswords(fast, rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each earlier erase moved the later records up by one: row 10, second in the list, is by
        // then at position 9. This holds only because rows is ascending.
        const auto at = static_cast<std::ptrdiff_t>(rows[i]) - static_cast<std::ptrdiff_t>(i);
        slow.erase(slow.begin() + at);
    }
    EXPECT_EQ(fast, slow);
}

TEST(StoredPasswordEdits, StrippingRemovesWhiteSpaceAtBothEndsOnly) {
    struct Case {
        const char* text;
        const char* stripped;
    };
    // White space inside the text stays, and the byte 0xA0 is not counted as white space, so it
    // also shields what lies within it.
    const Case cases[] = {
        {"  login  ", "login"},
        {"\t\r\n\v\fpass word\r\n", "pass word"},
        {"    ", ""},
        {"", ""},
        {"a", "a"},
        {" \xA0x\xA0 ", "\xA0x\xA0"},
    };
    for (const Case& c : cases) EXPECT_EQ(stripWhiteSpace(c.text), c.stripped) << c.text;
}

TEST(StoredPasswordEdits, OnlyWebAddressesOpen) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        {"http://www.", true},
        {"https://example.org/login", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"Http://x", true},
        {"C:\\Windows\\System32\\calc.exe", false},
        {"file:///C:/secret.txt", false},
        {"calc", false},
        {"", false},
        {"http:/", false},
        {" http://leading.space", false},
        {"ftp://example.org", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.url), c.web) << c.url;
}
