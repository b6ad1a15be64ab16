#include "core/text/StartCommand.h"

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

TEST(StartCommand, ACommandLineSplitsAsTheWindowsParserSplitsIt) {
    using Arguments = std::vector<std::wstring>;
    struct Case {
        const wchar_t* line;
        Arguments arguments;
    };
    const Case cases[] = {
        {L"", {}},
        {L"p", {L"p"}},
        {L"p \"abc\" d e", {L"p", L"abc", L"d", L"e"}},
        {L"p\ta \t b  ", {L"p", L"a", L"b"}},                          // tabs separate too, blanks at the end
        {L"p a\\\\b d\"e f\"g h", {L"p", L"a\\\\b", L"de fg", L"h"}},  // backslashes alone stay
        {L"p a\\\\\\\"b c d", {L"p", L"a\\\"b", L"c", L"d"}},          // halved, the odd one escapes
        {L"p a\\\\\\\\\"b c\" d e", {L"p", L"a\\\\b c", L"d", L"e"}},  // halved, the quote opens
        {L"p a\"b\"\" c d", {L"p", L"ab\"", L"c", L"d"}},              // a pair in quotes closes them
        {L"p \"\"\"a\"\"\"", {L"p", L"\"a\""}},                        // three quotes give one
        {L"p \"\" x", {L"p", L"", L"x"}},                              // an empty argument
        {L"p \"a b", {L"p", L"a b"}},                                  // a quote left open
        {L"\"C:\\Program Files\\x.exe\" --portable=\"D:\\my data\\\\\"",
         {L"C:\\Program Files\\x.exe", L"--portable=D:\\my data\\"}},
        // The program's name has no escapes and ends at its closing quote or first blank.
        {L"\"a b\"c d", {L"a b", L"c", L"d"}},
        {L"C:\\x\\\"y z", {L"C:\\x\\\"y", L"z"}},
        {L"\"unclosed name", {L"unclosed name"}},
        {L"  x", {L"", L"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.arguments) << c.line;
}

TEST(StartCommand, AQuotedArgumentIsSplitBackWholeAndUnchanged) {
    for (const wchar_t* argument : {L"", L"C:\\Program Files\\Tokenwerk", L"C:\\", L"D:\\a b\\\\",
                                    L"say \"hi\"", L"a\\\"b", L"\t\"\"\\"}) {
        const std::vector<std::wstring> expected = {L"p", argument};
        EXPECT_EQ(splitCommandLine(L"p " + quoteCommandArgument(argument)), expected) << argument;
    }
}
