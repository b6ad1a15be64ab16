/*
 * Pins a history of at most ten passwords, index 0 being the newest, that wipes the memory a
 * password gives up. Each test fills its own history through add or addLines and reads it back by
 * index. The last one also looks at raw character storage, through pointers taken before the
 * change.
 */
#include "core/engine/PasswordHistory.h"

#include <gtest/gtest.h>

#include <string>

TEST(PasswordHistory, KeepsTheLastTenNewestFirst) {
    PasswordHistory history;
    EXPECT_TRUE(history.empty());
    // Twelve adds push out the first two, so index 0 holds password-12 at 1012 and index 9
    // password-3 at 1003.
    for (int i = 1; i <= 12; ++i) history.add("password-" + std::to_string(i), 1000 + i);
    ASSERT_EQ(history.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(history.password(i), "password-" + std::to_string(12 - i));
        EXPECT_EQ(history.time(i), 1000 + 12 - static_cast<int>(i));
    }
    EXPECT_EQ(history.password(10), "");
}

TEST(PasswordHistory, AJobsLinesAreAddedInTheOrderTheyWereMade) {
    PasswordHistory history;
    history.addLines("first\r\nsecond\r\nthird\r\n", 7);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.password(0), "third");
    EXPECT_EQ(history.password(2), "first");
    history.addLines(std::string(PasswordHistory::kLongest + 1, 'x') + "\r\n", 8);
    EXPECT_EQ(history.size(), 3u) << "longer than any password the generator makes";
    history.addLines(std::string(PasswordHistory::kLongest, 'y') + "\r\n", 9);
    EXPECT_EQ(history.password(0).size(), PasswordHistory::kLongest);
}

TEST(PasswordHistory, ClearingAndReplacingWipeTheMemoryThePasswordsHeld) {
    PasswordHistory history;
    for (int i = 0; i < 10; ++i) history.add(std::string(40, static_cast<char>('a' + i)), i);
    const char* oldest = history.password(9).data();
    history.add("short", 11);  // takes the oldest's place
    EXPECT_EQ(history.password(0).data(), oldest);
    // "short" covers bytes 0 to 4, so the wipe shows from byte 5 on.
    for (std::size_t i = 5; i < 40; ++i)
        EXPECT_EQ(oldest[i], '\0') << "byte " << i << " of the replaced password";

    const char* newest = history.password(1).data();
    history.clear();
    EXPECT_TRUE(history.empty());
    // Reading here needs clear to keep the strings' storage allocated.
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(newest[i], '\0') << "byte " << i << " after clearing";
}
