// The result view's geometry and drawing: only the lines in sight are converted, measured and drawn.
#include <algorithm>
#include <climits>
#include <vector>

#include "app/framework/Handles.h"
#include "app/framework/Text.h"
#include "app/generators/ResultView.h"

namespace {

// Room between the frame and the text, as an edit control leaves.
constexpr int kMargin = 2;

// A device context for measuring with the view's font.
class MeasuringDc {
  public:
    // dc_ is declared before font_, so the context exists when the font is selected into it, and
    // font_ is destroyed first, while the context is still there. Swapping the two fields would
    // break both.
    MeasuringDc(HWND window, HFONT font) : dc_(window), font_(dc_.get(), font) {}
    HDC get() const { return dc_.get(); }

  private:
    WindowDc dc_;
    ScopedSelect font_;
};

}  // namespace

HFONT ResultView::shownFont() const {
    // A stock object, so nobody has to delete it.
    return font_ ? font_ : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void ResultView::measureFont() {
    MeasuringDc dc(hwnd_, shownFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    // At least 1, because offsetAt and paint divide by the line height.
    lineHeight_ = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, 1);
    averageCharWidth_ = std::max<int>(metrics.tmAveCharWidth, 1);
    // A first guess from the longest line; painting widens it when a line in sight is wider.
    const std::size_t guess =
        lines_.longestLine() * static_cast<std::size_t>(averageCharWidth_) + 2 * kMargin;
    // Only ever grows here. The cap keeps the cast to int from overflowing; 100 characters of 7
    // pixels give 704 with both margins.
    contentWidth_ = std::max(contentWidth_, static_cast<int>(std::min<std::size_t>(guess, INT_MAX / 2)));
}

std::wstring ResultView::lineText(std::size_t line) const {
    // lines_ must index the present text_: substr throws when a line's start lies beyond the
    // text's end.
    return widen(text_.substr(lines_.lineStart(line), lines_.lineLength(line)));
}

int ResultView::columnX(HDC dc, std::size_t line, std::size_t column) const {
    if (column == 0) return 0;
    const std::wstring text = widen(text_.substr(lines_.lineStart(line), column));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

std::size_t ResultView::columnAtX(HDC dc, std::size_t line, int x) const {
    const std::wstring text = lineText(line);
    if (x <= 0 || text.empty()) return 0;
    std::vector<int> ends(text.size());
    SIZE size{};
    // With no fit count asked for, the width limit of 0 is ignored, and ends[i] receives the width
    // of the first i + 1 characters.
    GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, ends.data(), &size);
    // The nearest boundary between characters: past a character's middle is after it.
    int previous = 0;
    // With ends of 8 and 16, x = 3 gives column 0, x = 4 to 11 gives 1, and x = 12 or more gives
    // 2, the end of the line.
    for (std::size_t column = 0; column < ends.size(); ++column) {
        if (x < (previous + ends[column]) / 2) return column;
        previous = ends[column];
    }
    return ends.size();
}

POINT ResultView::pointOf(std::size_t offset) const {
    const std::size_t line = lines_.lineOf(offset);
    MeasuringDc dc(hwnd_, shownFont());
    // An offset inside the line break counts as the end of the line's text.
    const int column =
        columnX(dc.get(), line, std::min(offset, lines_.lineEnd(line)) - lines_.lineStart(line));
    const long long row = static_cast<long long>(line) - static_cast<long long>(topLine_);
    // The row is negative for a line above the view. The product is formed in 64 bits and held to
    // the signed 16-bit range: 5000 rows of 16 pixels give 32767, not 80000.
    return {kMargin + column - left_,
            static_cast<int>(std::clamp<long long>(row * lineHeight_, -32768, 32767))};
}

std::size_t ResultView::offsetAt(POINT point) const {
    // Rounds down for points above the view, where plain division would round towards zero: with
    // 16-pixel lines, y = -1 and -16 give row -1, and y = -17 gives -2.
    const int row = point.y >= 0 ? point.y / lineHeight_ : -1 - (-point.y - 1) / lineHeight_;
    const long long wanted = static_cast<long long>(topLine_) + row;
    const auto line = static_cast<std::size_t>(
        std::clamp<long long>(wanted, 0, static_cast<long long>(lines_.lineCount()) - 1));
    MeasuringDc dc(hwnd_, shownFont());
    return lines_.lineStart(line) + columnAtX(dc.get(), line, point.x - kMargin + left_);
}

void ResultView::placeCaret() const {
    // The system caret is shared by the thread's windows, so without the focus this would move
    // another window's caret.
    if (!focused_) return;
    const POINT point = pointOf(caret_);
    SetCaretPos(point.x, point.y);
}

void ResultView::paint(HDC dc, const RECT& area) {
    ScopedSelect font(dc, shownFont());
    // The colours a read-only edit control asks its parent for.
    auto background = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(hwnd_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    if (!background) {
        background = GetSysColorBrush(COLOR_3DFACE);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    // Comes after the parent's answer, so that grey replaces whatever text colour the parent set.
    if (!IsWindowEnabled(hwnd_)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT client{};
    GetClientRect(hwnd_, &client);
    // Starts at the whole row that holds the area's top edge: 40 with 16-pixel lines gives row 2,
    // drawn from 32.
    const int firstRow = std::max<int>(area.top / lineHeight_, 0);
    int top = firstRow * lineHeight_;
    for (std::size_t line = topLine_ + static_cast<std::size_t>(firstRow);
         top < area.bottom && line < lines_.lineCount(); ++line, top += lineHeight_)
        paintLine(dc, line, top, client.right, background);
    if (top < area.bottom) {
        const RECT rest{area.left, top, area.right, area.bottom};
        FillRect(dc, &rest, background);
    }
    if (focused_) {
        RECT frame = client;
        // DrawFocusRect inverts pixels, so it has to follow the fills, which would otherwise cover
        // it.
        InflateRect(&frame, -1, -1);
        DrawFocusRect(dc, &frame);
    }
}

void ResultView::paintLine(HDC dc, std::size_t line, int top, int width, HBRUSH background) {
    const RECT row{0, top, width, top + lineHeight_};
    FillRect(dc, &row, background);
    const std::wstring text = lineText(line);
    const int x = kMargin - left_;
    ExtTextOutW(dc, x, top, ETO_CLIPPED, &row, text.c_str(), static_cast<UINT>(text.size()), nullptr);

    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (size.cx + 2 * kMargin > contentWidth_) {
        // Stored before posting, so that drawing the same line again posts nothing more.
        contentWidth_ = size.cx + 2 * kMargin;
        PostMessageW(hwnd_, WM_SIZE, 0, 0);  // the bars learn the new width after painting
    }

    // The selection shows while the view has the focus, as in an edit control.
    const std::size_t start = lines_.lineStart(line), end = lines_.lineEnd(line);
    const std::size_t from = std::max(selectionStart(), start), to = std::min(selectionEnd(), end);
    // True when the selection runs on past this line's text, which lets a selected empty line show
    // too. For a line at 10 to 20 and a selection of 15 to 30, from is 15, to is 20, and half a
    // character is added for the break. It also implies from <= to, so the subtractions below
    // cannot wrap.
    const bool takesBreak = selectionEnd() > end && selectionStart() <= end;
    if (!focused_ || (from >= to && !takesBreak)) return;
    const int left = x + columnX(dc, line, from - start);
    const int right = x + columnX(dc, line, to - start) + (takesBreak ? averageCharWidth_ / 2 : 0);
    const RECT selected{left, top, right, top + lineHeight_};
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::wstring part = widen(text_.substr(from, to - from));
    ExtTextOutW(dc, left, top, ETO_CLIPPED, &selected, part.c_str(), static_cast<UINT>(part.size()), nullptr);
    // The next line is drawn with the same context and needs the normal colour.
    SetTextColor(dc, previous);
}
