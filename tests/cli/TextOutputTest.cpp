#include "cli/TextOutput.h"

#include <gtest/gtest.h>

TEST(TextOutput, ConvertsWindows1252ToUtf8) {
    EXPECT_EQ(windows1252ToUtf8("plain"), "plain");
    EXPECT_EQ(windows1252ToUtf8("\x80"), "\xE2\x82\xAC");    // euro sign
    EXPECT_EQ(windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");  // é
    EXPECT_EQ(windows1252ToUtf8("\x81"), "\xC2\x81");        // undefined byte kept as C1 control
    EXPECT_EQ(windows1252ToUtf8("\x9F"), "\xC5\xB8");        // Ÿ
}

TEST(TextOutput, JobTextBecomesOneValuePerLine) {
    EXPECT_EQ(jobTextToLines("ab\r\ncd\r\n"), "ab\ncd\n");
    EXPECT_EQ(jobTextToLines(""), "");
    EXPECT_EQ(jobTextToLines("\xA3\r\n"), "\xC2\xA3\n");
}
