#include "core/platform/StartCommand.h"

#include <gtest/gtest.h>

TEST(StartCommand, ArgumentsAreQuotedAsTheCommandLineParserReadsThemBack) {
    struct Case {
        const wchar_t* argument;
        const wchar_t* quoted;
    };
    const Case cases[] = {
        {L"", L"\"\""},
        {L"C:\\Program Files\\Tokenwerk", L"\"C:\\Program Files\\Tokenwerk\""},
        {L"C:\\", L"\"C:\\\\\""},                          // a trailing backslash would escape the quote
        {L"D:\\a b\\\\", L"\"D:\\a b\\\\\\\\\""},          // every trailing backslash is doubled
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},            // a quote is escaped
        {L"a\\\"b", L"\"a\\\\\\\"b\""},                    // and so are the backslashes before it
        {L"\\\\server\\share", L"\"\\\\server\\share\""},  // backslashes elsewhere stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(quoteCommandArgument(c.argument), c.quoted) << c.argument;
}

TEST(StartCommand, TheProgramPathIsQuotedAndAPortableCopyKeepsItsFolder) {
    EXPECT_EQ(startWithWindowsCommand(L"C:/Program Files/Quillbrook/QuillbrookTokenwerk.exe", std::nullopt),
              L"\"C:/Program Files/Quillbrook/QuillbrookTokenwerk.exe\"");
    EXPECT_EQ(
        startWithWindowsCommand(L"D:/tools/QuillbrookTokenwerk.exe", std::filesystem::path(L"D:/my data/")),
        L"\"D:/tools/QuillbrookTokenwerk.exe\" --portable=\"D:/my data/\"");
}
