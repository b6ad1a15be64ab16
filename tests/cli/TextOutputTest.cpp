#include "cli/TextOutput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

TEST(TextOutput, ConvertsWindows1252ToUtf8) {
    EXPECT_EQ(windows1252ToUtf8("plain"), "plain");
    EXPECT_EQ(windows1252ToUtf8("\x80"), "\xE2\x82\xAC");    // euro sign
    EXPECT_EQ(windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");  // é
    EXPECT_EQ(windows1252ToUtf8("\x81"), "\xC2\x81");        // undefined byte kept as C1 control
    EXPECT_EQ(windows1252ToUtf8("\x9F"), "\xC5\xB8");        // Ÿ
}

TEST(TextOutput, JobTextBecomesOneValuePerLine) {
    // Each CR LF becomes one LF, and an empty text stays empty without a stray line.
    EXPECT_EQ(jobTextToLines("ab\r\ncd\r\n"), "ab\ncd\n");
    EXPECT_EQ(jobTextToLines(""), "");
    EXPECT_EQ(jobTextToLines("\xA3\r\n"), "\xC2\xA3\n");
}

TEST(TextOutput, ListedFieldsEscapeControlCharacters) {
    struct Case {
        const char* label;
        std::string field;
        std::string shown;
    };
    // The NUL case gives its length, since a plain literal would end at the NUL. Bytes 0x90 and
    // 0x9D have no character in Windows-1252 and are escaped here, although windows1252ToUtf8
    // alone passes such bytes on as C1 controls; 0x80 is the euro sign and is converted.
    for (const Case& c : {
             Case{"plain text unchanged", "s3cret pw!", "s3cret pw!"},
             Case{"tab and line breaks", "a\tb\r\nc", "a\\tb\\r\\nc"},
             Case{"escape sequence", "\x1b[31mred", "\\x1b[31mred"},
             Case{"backslash doubled", "C:\\dir", "C:\\\\dir"},
             Case{"NUL and DEL", std::string("x\0y\x7f", 4), "x\\x00y\\x7f"},
             Case{"undefined high controls", "\x90\x9d", "\\x90\\x9d"},
             Case{"defined high bytes converted", "\x80 caf\xE9", "\xE2\x82\xAC caf\xC3\xA9"},
             Case{"empty", "", ""},
         }) {
        EXPECT_EQ(escapedField(c.field), c.shown) << c.label;
    }
}

// Printing goes through a buffer of its own: the result must not depend on where a line break or
// a converted character meets the buffer's end.
TEST(TextOutput, WrittenJobTextMatchesTheConvertedLinesAcrossBufferEnds) {
    struct Case {
        const char* label;
        std::string value;
    };
    for (const Case& c : {
             Case{"ASCII values", "x7#kQ"},
             Case{"values with two-byte characters", "\xE9\xA3z"},
             Case{"values with three-byte characters", "\x80\x99"},
             Case{"one byte", "q"},
         }) {
        std::string jobText, lines;
        // The input lines are 7, 5, 4 and 3 bytes long. Over 300,000 bytes the odd lengths drift
        // against a buffer whose size is a power of two, so its end meets different places in a
        // line.
        while (jobText.size() < 300000) {
            jobText += c.value + "\r\n";
            lines += windows1252ToUtf8(c.value) + "\n";
        }
        std::ostringstream out;
        writeJobLines(jobText, out);
        EXPECT_EQ(out.str(), lines) << c.label;
    }
}

TEST(TextOutput, OnlyACarriageReturnBeforeALineFeedIsDropped) {
    // In the last case only the second CR goes. A CR that ends the text has no LF after it and
    // must still be written, not held back.
    for (const auto& [jobText, lines] : std::initializer_list<std::pair<std::string, std::string>>{
             {"a\rb\r\n", "a\rb\n"},
             {"a\r", "a\r"},
             {"\r\r\n", "\r\n"},
         }) {
        std::ostringstream out;
        writeJobLines(jobText, out);
        EXPECT_EQ(out.str(), lines);
    }
}

// A job made in parts converts its pieces on other threads: each conversion must give what the
// one-piece-at-a-time outputs print, the plain values copied whole and the rest escaped.
TEST(TextOutput, PieceConversionsPrintWhatTheStreamingOutputsPrint) {
    struct Case {
        const char* label;
        std::string jobText;
    };
    for (const Case& c : {
             Case{"plain values", "x7#kQ\r\n!()-_=+\r\n"},
             Case{"quotes and backslashes", "a\"b\r\nC:\\dir\r\n"},
             Case{"control and high bytes", "\x01tab\t\r\ncaf\xE9 \x80\r\n"},
             Case{"a lone carriage return", "a\rb\r\n"},
             Case{"no values", ""},
         }) {
        std::ostringstream lines, json;
        jobLinesOutput(lines)(c.jobText);
        jobJsonOutput(json)(c.jobText);

        std::ostringstream convertedLines, convertedJson;
        const ConvertingOutput linesOutput = jobLinesConverted(convertedLines);
        const ConvertingOutput jsonOutput = jobJsonConverted(convertedJson);
        for (const ConvertingOutput* output : {&linesOutput, &jsonOutput}) {
            // The text in two pieces, split after its first value, as two parts would make it.
            const std::size_t firstEnd = c.jobText.find("\r\n");
            const std::size_t split = firstEnd == std::string::npos ? c.jobText.size() : firstEnd + 2;
            for (const std::string_view piece :
                 {std::string_view(c.jobText).substr(0, split), std::string_view(c.jobText).substr(split)}) {
                std::string converted;
                output->convert(piece, converted);
                EXPECT_TRUE(output->write(converted));
            }
        }
        EXPECT_EQ(convertedLines.str(), lines.str()) << c.label;
        EXPECT_EQ(convertedJson.str(), json.str()) << c.label;
    }
}
