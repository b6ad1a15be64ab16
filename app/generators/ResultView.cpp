/*
 * Shows a long read-only text in a window of its own class and answers many of an edit control's
 * messages. showText sets text_ and its line index lines_; the selection lies between the offsets
 * anchor_ and caret_, and the view starts at line topLine_ and pixel left_. Keys and mouse move
 * the caret through moveCaret, which brings it into view; scrolling goes through scrollTo, which
 * clamps, updates the bars and repaints. The text stays in the ANSI code page and is converted
 * line by line for drawing and measuring. The object lives from WM_NCCREATE to WM_NCDESTROY.
 */
#include "app/generators/ResultView.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <vector>

#include "app/framework/Handles.h"
#include "app/framework/Text.h"
#include "app/generators/Clipboard.h"

namespace {

// The ids start at 1 because TrackPopupMenu returns 0 when the menu is closed without a choice.
enum MenuCommand { kMenuCopy = 1, kMenuSelectAll };

// GetKeyState sets the high bit of a SHORT for a key that is down, which makes the value negative.
bool keyDown(int key) {
    return GetKeyState(key) < 0;
}

}  // namespace

// A class that is already registered counts as success, so a second call does no harm. CS_DBLCLKS
// is needed for WM_LBUTTONDBLCLK to arrive at all.
bool ResultView::registerClass(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The class name is checked before the cast, because another window's user data could hold
// anything; such a window gives null.
ResultView* ResultView::from(HWND window) {
    wchar_t name[64] = {};
    if (!window || !GetClassNameW(window, name, 64) || std::wstring_view(name) != kClassName) return nullptr;
    return reinterpret_cast<ResultView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK ResultView::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<ResultView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The object is made on WM_NCCREATE and kept in the window's user data. Returning FALSE makes
    // the creation of the window fail. Messages that come earlier find no object and get the
    // default handling.
    if (message == WM_NCCREATE) {
        view = new (std::nothrow) ResultView(window);
        if (!view) return FALSE;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    if (!view) return DefWindowProcW(window, message, wParam, lParam);
    // This is the last message a window gets. The pointer is cleared before the delete, so that
    // nothing reaches the dead object through the window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete view;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return view->onMessage(message, wParam, lParam);
    } catch (const std::exception& error) {
        // Nothing may cross the window procedure; the message counts as handled.
        OutputDebugStringA(error.what());
        return 0;
    }
}

// The order matters: the index is built first, since measureFont takes its width guess from the
// longest line, and the scroll bars need both. contentWidth_ goes back to 0 because measureFont
// only ever raises it; otherwise a short text would keep the width of the long one before it.
void ResultView::showText(std::string_view text) {
    text_ = text;
    lines_.assign(text_);
    anchor_ = caret_ = 0;
    preferredColumn_ = 0;
    topLine_ = 0;
    left_ = 0;
    contentWidth_ = 0;
    measureFont();
    updateScrollBars();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT ResultView::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            measureFont();
            updateScrollBars();
            return 0;
        case WM_PAINT: {
            PaintDc dc(hwnd_);
            paint(dc.get(), dc.area());
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client{};
            GetClientRect(hwnd_, &client);
            paint(reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // painting fills every pixel
        case WM_SIZE:
            // Asking for the current position again clamps it to the new size and refreshes the
            // bars. With 100 lines and 10 in sight the top line can be 90; when the window grows
            // to show 20, it drops to 80.
            scrollTo(topLine_, left_);
            return 0;
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            measureFont();
            scrollTo(topLine_, left_);
            if (LOWORD(lParam)) InvalidateRect(hwnd_, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_GETDLGCODE:
            // Without this the dialog would take the arrow keys to move between its controls. Tab
            // is not asked for, so it still leaves the view.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            focused_ = true;
            // A thread's windows share one caret, so it exists only while this view has the focus
            // and is destroyed in WM_KILLFOCUS. focused_ is set first because placeCaret does
            // nothing without it.
            CreateCaret(hwnd_, nullptr, 1, lineHeight_);
            placeCaret();
            ShowCaret(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            DestroyCaret();
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_ENABLE:
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        case WM_VSCROLL:
            onScroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            onScroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            onMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), message == WM_MOUSEHWHEEL);
            return 0;
        case WM_KEYDOWN:
            onKeyDown(wParam);
            return 0;
        case WM_CHAR:
            return 0;  // read-only
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(hwnd_);
            const std::size_t offset = offsetAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (message == WM_LBUTTONDBLCLK) {
                // A double click takes the whole value under the pointer.
                const std::size_t line = lines_.lineOf(offset);
                moveCaret(lines_.lineStart(line), false);
                moveCaret(lines_.lineEnd(line), true);
                return 0;
            }
            selecting_ = true;
            SetCapture(hwnd_);
            moveCaret(offset, (wParam & MK_SHIFT) != 0);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (selecting_) moveCaret(offsetAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), true);
            return 0;
        case WM_LBUTTONUP:
            // Releasing the capture sends WM_CAPTURECHANGED, and that clears selecting_. A drag
            // that ends because another window takes the capture is thus handled in the same
            // place.
            if (selecting_) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            selecting_ = false;
            return 0;
        case WM_CONTEXTMENU:
            onContextMenu(lParam);
            return 0;
        case WM_GETTEXTLENGTH:
            return text_.empty() ? 0
                                 : MultiByteToWideChar(CP_ACP, 0, text_.data(),
                                                       static_cast<int>(text_.size()), nullptr, 0);
        case WM_GETTEXT: {
            if (wParam == 0 || !lParam) return 0;
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            // wParam counts the terminator too: a buffer of 10 takes at most 9 characters.
            const std::size_t room = wParam - 1;
            // Single-byte code pages give one character per byte, double-byte ones fewer.
            const std::size_t bytes = std::min(text_.size(), room);
            const int copied = bytes == 0
                                   ? 0
                                   : MultiByteToWideChar(CP_ACP, 0, text_.data(), static_cast<int>(bytes),
                                                         buffer, static_cast<int>(room));
            buffer[copied] = L'\0';
            return copied;
        }
        case WM_SETTEXT:
            // The converted text is kept in a member, so it outlives this message.
            ownText_ = lParam ? narrow(reinterpret_cast<const wchar_t*>(lParam)) : std::string();
            showText(ownText_);
            return TRUE;
        case WM_COPY:
            copySelection();
            return 0;
        default:
            if (message >= EM_GETSEL && message <= EM_GETIMESTATUS)
                return onEditMessage(message, wParam, lParam);
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT ResultView::onEditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto lineArgument = [&](WPARAM value) {
        return static_cast<INT_PTR>(value) == -1 ? lines_.lineOf(caret_) : static_cast<std::size_t>(value);
    };
    const auto offsetArgument = [&](WPARAM value) {
        return static_cast<INT_PTR>(value) == -1 ? caret_ : std::min<std::size_t>(value, text_.size());
    };
    switch (message) {
        case EM_GETSEL: {
            const std::size_t start = selectionStart(), end = selectionEnd();
            // The pointers receive the full 32-bit offsets. The return value has 16 bits for each,
            // so it is -1 once the end passes 65535.
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return end > 0xFFFF ? -1 : MAKELRESULT(start, end);
        }
        case EM_SETSEL: {
            // A start of -1 removes the selection; an end of -1 reaches the end of the text.
            if (static_cast<int>(wParam) == -1) {
                anchor_ = caret_;
            } else {
                const auto limit = [&](LPARAM value) {
                    return value < 0 ? text_.size() : std::min<std::size_t>(value, text_.size());
                };
                // The start becomes the anchor and the end the caret, both cut to the text's
                // length. The view does not scroll; a caller that wants that sends EM_SCROLLCARET
                // afterwards.
                anchor_ = limit(static_cast<int>(wParam));
                caret_ = limit(static_cast<int>(lParam));
            }
            placeCaret();
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        }
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(lines_.lineCount());
        case EM_GETFIRSTVISIBLELINE:
            return static_cast<LRESULT>(topLine_);
        case EM_LINEINDEX: {
            const std::size_t line = lineArgument(wParam);
            return line < lines_.lineCount() ? static_cast<LRESULT>(lines_.lineStart(line)) : -1;
        }
        case EM_LINEFROMCHAR:
            return static_cast<LRESULT>(lines_.lineOf(offsetArgument(wParam)));
        case EM_LINELENGTH:
            return static_cast<LRESULT>(lines_.lineLength(lines_.lineOf(offsetArgument(wParam))));
        case EM_GETLINE: {
            const std::size_t line = static_cast<std::size_t>(wParam);
            if (line >= lines_.lineCount() || !lParam) return 0;
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            // The caller puts the buffer's capacity in its first WORD, so it has to be read before
            // the text is copied over it.
            const std::size_t room = *reinterpret_cast<const WORD*>(buffer);
            const std::wstring text = lineText(line).substr(0, room);
            std::copy(text.begin(), text.end(), buffer);  // no terminator, as an edit control
            return static_cast<LRESULT>(text.size());
        }
        case EM_POSFROMCHAR: {
            if (wParam > text_.size()) return -1;
            const POINT point = pointOf(static_cast<std::size_t>(wParam));
            return MAKELRESULT(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
        }
        case EM_CHARFROMPOS: {
            const std::size_t offset = offsetAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return MAKELRESULT(static_cast<WORD>(offset), static_cast<WORD>(lines_.lineOf(offset)));
        }
        case EM_SCROLLCARET:
            scrollCaretIntoView();
            return TRUE;
        case EM_SETREADONLY:
            return TRUE;  // it is always read-only
        case EM_GETMODIFY:
        case EM_CANUNDO:
        default:
            return 0;
    }
}

void ResultView::onKeyDown(WPARAM key) {
    const bool control = keyDown(VK_CONTROL);
    const bool shift = keyDown(VK_SHIFT);
    const std::size_t line = lines_.lineOf(caret_);
    // A page is one line less than the view shows, so a line of the old page stays in sight: 20
    // visible lines give a step of 19. The lower bound of 2 keeps the step at 1 or more.
    const std::size_t page = std::max<std::size_t>(visibleLines(), 2) - 1;
    // Left or Right without Shift first closes a selection at its near end instead of moving by a
    // character.
    const bool collapse = !shift && anchor_ != caret_;
    switch (key) {
        case 'A':
            if (control) selectAll();
            return;
        case 'C':
        case VK_INSERT:
            if (control) copySelection();
            return;
        case VK_LEFT:
            moveCaret(collapse ? selectionStart() : offsetLeftOf(caret_), shift);
            return;
        case VK_RIGHT:
            moveCaret(collapse ? selectionEnd() : offsetRightOf(caret_), shift);
            return;
        case VK_UP:
            if (line > 0) moveCaret(offsetInLine(line - 1, preferredColumn_), shift, true);
            return;
        case VK_DOWN:
            if (line + 1 < lines_.lineCount())
                moveCaret(offsetInLine(line + 1, preferredColumn_), shift, true);
            return;
        case VK_PRIOR:
            // The view moves by a page before the caret does, so the caret keeps its row on the
            // screen where the text allows it. moveCaret alone would scroll just far enough to
            // show the caret.
            scrollTo(topLine_ > page ? topLine_ - page : 0, left_);
            moveCaret(offsetInLine(line > page ? line - page : 0, preferredColumn_), shift, true);
            return;
        case VK_NEXT:
            scrollTo(topLine_ + page, left_);
            moveCaret(offsetInLine(std::min(line + page, lines_.lineCount() - 1), preferredColumn_), shift,
                      true);
            return;
        case VK_HOME:
            moveCaret(control ? 0 : lines_.lineStart(line), shift);
            return;
        case VK_END:
            moveCaret(control ? text_.size() : lines_.lineEnd(line), shift);
            return;
        default:
            return;
    }
}

void ResultView::selectAll() {
    // This does not go through moveCaret, which would scroll to the end of the text; here the view
    // stays where it is.
    anchor_ = 0;
    caret_ = text_.size();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ResultView::copySelection() const {
    // With nothing selected the clipboard keeps what it holds.
    if (anchor_ == caret_) return;
    copyTextToClipboard(hwnd_, text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

void ResultView::onContextMenu(LPARAM screenPoint) {
    POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (screenPoint == -1) {  // from the keyboard: at the caret
        at = pointOf(caret_);
        at.y += lineHeight_;
        ClientToScreen(hwnd_, &at);
    }
    MenuHandle menu(CreatePopupMenu());
    if (!menu) return;
    AppendMenuW(menu.get(), MF_STRING | (anchor_ == caret_ ? MF_GRAYED : 0), kMenuCopy, L"&Copy");
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING | (text_.empty() ? MF_GRAYED : 0), kMenuSelectAll, L"Select &All");
    // The selection is drawn only while the view has the focus, so the user sees what Copy would
    // take.
    SetFocus(hwnd_);
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
    if (chosen == kMenuCopy) copySelection();
    if (chosen == kMenuSelectAll) selectAll();
}

// Without `extend` the anchor follows and the selection closes. `keepColumn` is for moves between
// lines: going down from column 10 over a line of 4 characters puts the caret at 4, but
// preferredColumn_ stays 10, and the next longer line gets the caret at 10 again.
void ResultView::moveCaret(std::size_t offset, bool extend, bool keepColumn) {
    caret_ = std::min(offset, text_.size());
    if (!extend) anchor_ = caret_;
    if (!keepColumn) preferredColumn_ = caret_ - lines_.lineStart(lines_.lineOf(caret_));
    scrollCaretIntoView();
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// A line break is one step, whether it is CR LF or LF alone.
std::size_t ResultView::offsetLeftOf(std::size_t offset) const {
    const std::size_t line = lines_.lineOf(offset);
    if (offset > lines_.lineStart(line)) return offset - 1;
    return line > 0 ? lines_.lineEnd(line - 1) : 0;
}

// The mirror of offsetLeftOf. In "ab", CR LF, "cd" the first line ends at 2 and the second starts
// at 4: Right goes from 2 to 4, Left from 4 to 2. At the end of the text the offset stays.
std::size_t ResultView::offsetRightOf(std::size_t offset) const {
    const std::size_t line = lines_.lineOf(offset);
    if (offset < lines_.lineEnd(line)) return offset + 1;
    return line + 1 < lines_.lineCount() ? lines_.lineStart(line + 1) : offset;
}

std::size_t ResultView::offsetInLine(std::size_t line, std::size_t column) const {
    return lines_.lineStart(line) + std::min(column, lines_.lineLength(line));
}

void ResultView::onMouseWheel(int delta, bool sideways) {
    // Fine wheels send parts of a notch, so the parts add up here: three deltas of 40 make one
    // notch of 120. The division cuts toward zero, so -150 gives one notch back and leaves -30.
    wheelDelta_ += delta;
    const int notches = wheelDelta_ / WHEEL_DELTA;
    wheelDelta_ -= notches * WHEEL_DELTA;
    if (notches == 0) return;
    if (sideways) {
        scrollTo(topLine_, left_ + notches * 3 * averageCharWidth_);
        return;
    }
    UINT linesPerNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
    const auto step =
        linesPerNotch == WHEEL_PAGESCROLL ? visibleLines() : static_cast<std::size_t>(linesPerNotch);
    const auto lines = step * static_cast<std::size_t>(std::abs(notches));
    scrollTo(notches > 0 ? (topLine_ > lines ? topLine_ - lines : 0) : topLine_ + lines, left_);
}

void ResultView::onScroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &info);
    const long long position = bar == SB_VERT ? static_cast<long long>(topLine_) : left_;
    const long long line = bar == SB_VERT ? 1 : averageCharWidth_;
    const long long page = bar == SB_VERT
                               ? static_cast<long long>(std::max<std::size_t>(visibleLines(), 2) - 1)
                               : std::max(clientWidth() - averageCharWidth_, 1);
    long long target = position;
    switch (request) {
        case SB_LINEUP:
            target -= line;
            break;
        case SB_LINEDOWN:
            target += line;
            break;
        case SB_PAGEUP:
            target -= page;
            break;
        case SB_PAGEDOWN:
            target += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            target = info.nTrackPos;  // the full 32 bits, unlike the message's 16
            break;
        case SB_TOP:
            target = 0;
            break;
        case SB_BOTTOM:
            // This is the last line or pixel, more than the view can start at; scrollTo brings it
            // down to the last valid position.
            target = info.nMax;
            break;
        default:
            return;
    }
    target = std::max(target, 0LL);
    if (bar == SB_VERT)
        scrollTo(static_cast<std::size_t>(target), left_);
    else
        scrollTo(topLine_, static_cast<int>(std::min<long long>(target, contentWidth_)));
}

// Requests may lie past either end of the content, and callers count on the clamping here. With
// content narrower than the view, `left` can only be 0.
void ResultView::scrollTo(std::size_t topLine, int left) {
    topLine = std::min(topLine, lastTopLine());
    left = std::clamp(left, 0, std::max(contentWidth_ - clientWidth(), 0));
    const bool moved = topLine != topLine_ || left != left_;
    topLine_ = topLine;
    left_ = left;
    // The bars are set even when the position stays, because the view's size or the content's
    // width may have changed.
    updateScrollBars();
    if (!moved) return;
    placeCaret();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ResultView::scrollCaretIntoView() {
    const std::size_t line = lines_.lineOf(caret_);
    std::size_t top = topLine_;
    if (line < top) top = line;
    if (line >= top + visibleLines()) top = line - visibleLines() + 1;
    // pointOf gives a position in the window; adding left_ turns it into one in the content, which
    // does not depend on scrolling.
    const int x = pointOf(caret_).x + left_;
    const int width = clientWidth();
    // With a width of 300 and left 0, a caret at 400 gives left 200, which puts it two thirds
    // across. Going back to 150 from there gives 50, a third across. Near the start of a line the
    // result is negative, and scrollTo makes it 0.
    int left = left_;
    // Sideways, jump by a third of the view, as an edit control does, rather than pixel by pixel.
    if (x < left + averageCharWidth_) left = x - width / 3;
    if (x > left + width - averageCharWidth_) left = x - width * 2 / 3;
    scrollTo(top, left);
}

void ResultView::updateScrollBars() {
    // The bars stay, disabled when all is in sight, so the view's size never changes with its text.
    const auto setBar = [this](int bar, std::size_t last, std::size_t page, std::size_t position) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMax = static_cast<int>(std::min<std::size_t>(last, INT_MAX));
        info.nPage = static_cast<UINT>(page);
        info.nPos = static_cast<int>(position);
        SetScrollInfo(hwnd_, bar, &info, TRUE);
    };
    // The range ends at the last line, and Windows lets the position reach range minus page plus
    // one: 99 - 20 + 1 = 80 for 100 lines with 20 visible, the same as lastTopLine(). The
    // subtraction needs lineCount() to be at least 1, even for an empty text.
    setBar(SB_VERT, lines_.lineCount() - 1, visibleLines(), topLine_);
    setBar(SB_HORZ, static_cast<std::size_t>(std::max(contentWidth_ - 1, 0)),
           static_cast<std::size_t>(clientWidth()), static_cast<std::size_t>(left_));
}

// Counts only lines that fit whole: a height of 205 with lines of 16 gives 12, though part of a
// 13th is painted. The result is at least 1, so a tiny window can still scroll.
std::size_t ResultView::visibleLines() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return static_cast<std::size_t>(std::max<int>(client.bottom / std::max(lineHeight_, 1), 1));
}

std::size_t ResultView::lastTopLine() const {
    const std::size_t count = lines_.lineCount(), shown = visibleLines();
    return count > shown ? count - shown : 0;
}

int ResultView::clientWidth() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return client.right;
}

// Geometry and drawing: only the lines in sight are converted, measured and drawn.
namespace {

// Room between the frame and the text, as an edit control leaves.
constexpr int kMargin = 2;

// A device context for measuring with the view's font.
class MeasuringDc {
  public:
    MeasuringDc(HWND window, HFONT font) : dc_(window), font_(dc_.get(), font) {}
    HDC get() const { return dc_.get(); }

  private:
    // The order of the members matters: font_ is built from dc_, and as members are destroyed in
    // reverse, it also goes before the device context does.
    WindowDc dc_;
    ScopedSelect font_;
};

}  // namespace

HFONT ResultView::shownFont() const {
    return font_ ? font_ : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void ResultView::measureFont() {
    MeasuringDc dc(hwnd_, shownFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    // Both sizes are at least 1 because other methods divide by the line height and scroll by the
    // character width.
    lineHeight_ = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, 1);
    averageCharWidth_ = std::max<int>(metrics.tmAveCharWidth, 1);
    // A first guess from the longest line; painting widens it when a line in sight is wider.
    const std::size_t guess =
        lines_.longestLine() * static_cast<std::size_t>(averageCharWidth_) + 2 * kMargin;
    // Only widens, so a width found while painting is not lost. For a longest line of 40
    // characters at 8 pixels the guess is 324. The cap at half of INT_MAX leaves room for sums
    // with the margins and positions.
    contentWidth_ = std::max(contentWidth_, static_cast<int>(std::min<std::size_t>(guess, INT_MAX / 2)));
}

std::wstring ResultView::lineText(std::size_t line) const {
    return widen(text_.substr(lines_.lineStart(line), lines_.lineLength(line)));
}

// Measures the line's start up to `column` as one string. The result counts from the start of the
// text, so callers add the margin and take off left_.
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
    GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, ends.data(), &size);
    // The nearest boundary between characters: past a character's middle is after it.
    int previous = 0;
    // With characters ending at 8, 16 and 24, an x of 11 lies before 12, the middle of the second,
    // and gives column 1, while 13 gives column 2. Past the last middle it is the end of the line.
    for (std::size_t column = 0; column < ends.size(); ++column) {
        if (x < (previous + ends[column]) / 2) return column;
        previous = ends[column];
    }
    return ends.size();
}

POINT ResultView::pointOf(std::size_t offset) const {
    const std::size_t line = lines_.lineOf(offset);
    MeasuringDc dc(hwnd_, shownFont());
    // An offset inside a line break is shown at the end of its line.
    const int column =
        columnX(dc.get(), line, std::min(offset, lines_.lineEnd(line)) - lines_.lineStart(line));
    const long long row = static_cast<long long>(line) - static_cast<long long>(topLine_);
    return {kMargin + column - left_,
            static_cast<int>(std::clamp<long long>(row * lineHeight_, -32768, 32767))};
}

std::size_t ResultView::offsetAt(POINT point) const {
    // Rounds down above the view as well: y from -1 to -16 is row -1 with lines of 16, and -17 is
    // row -2. Plain division would give row 0 for -1 to -15, and a drag just above the top would
    // not scroll.
    const int row = point.y >= 0 ? point.y / lineHeight_ : -1 - (-point.y - 1) / lineHeight_;
    const long long wanted = static_cast<long long>(topLine_) + row;
    const auto line = static_cast<std::size_t>(
        std::clamp<long long>(wanted, 0, static_cast<long long>(lines_.lineCount()) - 1));
    MeasuringDc dc(hwnd_, shownFont());
    return lines_.lineStart(line) + columnAtX(dc.get(), line, point.x - kMargin + left_);
}

void ResultView::placeCaret() const {
    // Without the focus the thread's caret may belong to another window and must not be moved.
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
    // Comes after the parent's answer, so a disabled view is grey whatever text colour the parent
    // set.
    if (!IsWindowEnabled(hwnd_)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT client{};
    GetClientRect(hwnd_, &client);
    // Starts at the row that holds the area's top edge: a top of 50 with lines of 16 gives row 3,
    // drawn from 48.
    const int firstRow = std::max<int>(area.top / lineHeight_, 0);
    int top = firstRow * lineHeight_;
    for (std::size_t line = topLine_ + static_cast<std::size_t>(firstRow);
         top < area.bottom && line < lines_.lineCount(); ++line, top += lineHeight_)
        paintLine(dc, line, top, client.right, background);
    // The space below the last line has to be filled here, since WM_ERASEBKGND draws nothing.
    if (top < area.bottom) {
        const RECT rest{area.left, top, area.right, area.bottom};
        FillRect(dc, &rest, background);
    }
    if (focused_) {
        RECT frame = client;
        // DrawFocusRect inverts pixels, so the frame is drawn last, over finished rows.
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
        // The width is stored before the message is posted, so the same line does not post again
        // at the next painting. The WM_SIZE handler ignores its parameters and just calls
        // scrollTo.
        contentWidth_ = size.cx + 2 * kMargin;
        PostMessageW(hwnd_, WM_SIZE, 0, 0);  // the bars learn the new width after painting
    }

    // The selection shows while the view has the focus, as in an edit control.
    const std::size_t start = lines_.lineStart(line), end = lines_.lineEnd(line);
    // The part of the selection inside this line. With "abc" at 0 to 3, "def" at 5 to 8 and a
    // selection from 1 to 6, the first line shows 1 to 3 and the second 5 to 6.
    const std::size_t from = std::max(selectionStart(), start), to = std::min(selectionEnd(), end);
    // A selection that runs on past the line's end also covers its break, shown as half a
    // character's width. This is what makes an empty line inside a selection visible.
    const bool takesBreak = selectionEnd() > end && selectionStart() <= end;
    // Past this point `from` is not above `to`: either they span text, or the break is taken and
    // the selection starts no later than the line's end. The subtractions below rely on it.
    if (!focused_ || (from >= to && !takesBreak)) return;
    const int left = x + columnX(dc, line, from - start);
    const int right = x + columnX(dc, line, to - start) + (takesBreak ? averageCharWidth_ / 2 : 0);
    const RECT selected{left, top, right, top + lineHeight_};
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::wstring part = widen(text_.substr(from, to - from));
    ExtTextOutW(dc, left, top, ETO_CLIPPED, &selected, part.c_str(), static_cast<UINT>(part.size()), nullptr);
    // The next line is drawn with this device context too and needs the normal text colour back.
    SetTextColor(dc, previous);
}
