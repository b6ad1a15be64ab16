#include "core/text/LineIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Each line as the text between its start and its end.
std::vector<std::string> linesOf(const std::string& text) {
    const LineIndex index(text);
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < index.lineCount(); ++line)
        lines.push_back(text.substr(index.lineStart(line), index.lineLength(line)));
    return lines;
}

}  // namespace

TEST(LineIndex, SplitsAtLineBreaks) {
    const std::string longLine(5000, 'w');  // far wider than any view
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::string> lines;
        std::size_t longest;
    };
    for (const Case& c : {
             Case{"empty text", "", {""}, 0},
             Case{"one line without CR LF", "abc", {"abc"}, 3},
             Case{"CR LF at the end", "abc\r\n", {"abc", ""}, 3},
             Case{"values of a job", "ab\r\ncde\r\nf\r\n", {"ab", "cde", "f", ""}, 3},
             Case{"empty lines", "\r\n\r\n", {"", "", ""}, 0},
             Case{"LF alone", "a\nb", {"a", "b"}, 1},
             Case{"CR not before LF stays in the line", "a\rb\r\n", {"a\rb", ""}, 3},
             Case{"long lines", longLine + "\r\nx\r\n" + longLine, {longLine, "x", longLine}, 5000},
         }) {
        EXPECT_EQ(linesOf(c.text), c.lines) << c.label;
        EXPECT_EQ(LineIndex(c.text).longestLine(), c.longest) << c.label;
    }
}

// Line feeds are looked for several bytes at a time: one at every place of such a group, beside
// bytes that differ from a line feed in one bit, is found where it is and nowhere else.
TEST(LineIndex, FindsEveryLineFeedWhereverItLies) {
    const std::string neighbours("\x8a\x0b\x08\x09\x0e\x2a\xff\x00\x01", 9);
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) text += neighbours[(i + length) % neighbours.size()];
            text[place] = '\n';
            const LineIndex index(text);
            ASSERT_EQ(index.lineCount(), 2u) << length << " " << place;
            EXPECT_EQ(index.lineEnd(0), place) << length << " " << place;
            EXPECT_EQ(index.lineStart(1), place + 1) << length << " " << place;
            EXPECT_EQ(index.lineEnd(1), length) << length << " " << place;
        }
    }
}

TEST(LineIndex, FindsTheLineOfAnOffset) {
    const LineIndex index("ab\r\ncd\r\n");
    const std::pair<std::size_t, std::size_t> offsetsAndLines[] = {
        {0, 0}, {2, 0}, {3, 0},  // the end of a line and its break belong to it
        {4, 1}, {6, 1}, {8, 2},  // the end of the text is on the empty last line
    };
    for (const auto& [offset, line] : offsetsAndLines) EXPECT_EQ(index.lineOf(offset), line) << offset;
    EXPECT_EQ(LineIndex().lineOf(0), 0u);
}

TEST(LineIndex, ReassigningForgetsTheOldText) {
    LineIndex index("a\r\nb\r\nc\r\n");
    index.assign("");
    EXPECT_EQ(index.lineCount(), 1u);
    EXPECT_EQ(index.lineEnd(0), 0u);
    EXPECT_EQ(index.longestLine(), 0u);
}
