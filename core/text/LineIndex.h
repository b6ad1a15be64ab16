#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Where the lines of a text begin and end, found in one pass when the text arrives, so a view can
// reach any line of a 100 MB result at once. A line ends at LF; a CR just before the LF belongs to
// the break. Text that ends with a break has an empty last line after it, as in an edit control.
class LineIndex {
  public:
    LineIndex() { assign({}); }
    explicit LineIndex(std::string_view text) { assign(text); }

    void assign(std::string_view text);

    std::size_t lineCount() const { return lines_.size(); }
    // Offset of the line's first character.
    std::size_t lineStart(std::size_t line) const { return lines_[line].start; }
    // Offset just past its last character, before the line break.
    std::size_t lineEnd(std::size_t line) const { return lines_[line].end; }
    std::size_t lineLength(std::size_t line) const { return lines_[line].end - lines_[line].start; }
    // The line that holds `offset`; an offset inside a line break belongs to the line it ends.
    std::size_t lineOf(std::size_t offset) const;
    // Characters in the longest line.
    std::size_t longestLine() const { return longestLine_; }

  private:
    struct Line {
        std::size_t start;
        std::size_t end;
    };
    std::vector<Line> lines_;
    std::size_t longestLine_ = 0;
};
