#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/LineIndex.h"

// The result box of the generator pages: a read-only view of many lines that holds its text once
// and draws only the lines in sight, so the largest result (about 100 MB) shows at once where an
// edit control would lay all of it out first. Scrolling by bar, wheel and keys; selection by mouse
// and keys; Ctrl+A, Ctrl+C and a context menu with Copy and Select All.
//
// It answers the text messages (WM_GETTEXTLENGTH, WM_GETTEXT, WM_SETTEXT) and the read-only edit
// messages (EM_GETSEL, EM_SETSEL, EM_GETLINECOUNT, EM_GETFIRSTVISIBLELINE, EM_LINEINDEX,
// EM_LINEFROMCHAR, EM_LINELENGTH, EM_GETLINE, EM_POSFROMCHAR, EM_CHARFROMPOS, EM_SCROLLCARET,
// WM_COPY) as an edit control does, so accessibility and test tools can read it. Offsets count the
// bytes of the 8-bit text, which are its characters in the single-byte code pages.
//
// A dialog template creates it by its class name; the object lives as long as its window.
class ResultView {
  public:
    static constexpr const wchar_t* kClassName = L"QuillbrookTokenwerkResultView";
    static bool registerClass(HINSTANCE instance);
    // The view of a window of this class, else null.
    static ResultView* from(HWND window);

    // Shows `text` without copying it: the caller keeps it alive and unchanged until it shows
    // another text or the view is destroyed. Selection and scrolling start afresh.
    void showText(std::string_view text);

    ResultView(const ResultView&) = delete;
    ResultView& operator=(const ResultView&) = delete;

  private:
    explicit ResultView(HWND window) : hwnd_(window) {}
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onEditMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Keys, mouse and menu.
    void onKeyDown(WPARAM key);
    void onMouseWheel(int delta, bool sideways);
    void onContextMenu(LPARAM screenPoint);
    void copySelection() const;
    void selectAll();

    // Selection: the anchor stays where it began, the caret moves.
    std::size_t selectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    std::size_t selectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    void moveCaret(std::size_t offset, bool extend, bool keepColumn = false);
    std::size_t offsetLeftOf(std::size_t offset) const;
    std::size_t offsetRightOf(std::size_t offset) const;
    std::size_t offsetInLine(std::size_t line, std::size_t column) const;

    // Scrolling: the first line in sight and the horizontal offset in pixels.
    void onScroll(int bar, int request);
    void scrollTo(std::size_t topLine, int left);
    void scrollCaretIntoView();
    void updateScrollBars();
    std::size_t visibleLines() const;
    std::size_t lastTopLine() const;
    int clientWidth() const;

    // Geometry and drawing.
    void measureFont();
    void paint(HDC dc, const RECT& area);
    void paintLine(HDC dc, std::size_t line, int top, int width, HBRUSH background);
    HFONT shownFont() const;
    std::wstring lineText(std::size_t line) const;
    // Pixels from the line's start to the column, without the margin or the scrolling.
    int columnX(HDC dc, std::size_t line, std::size_t column) const;
    std::size_t columnAtX(HDC dc, std::size_t line, int x) const;
    // Client coordinates of an offset, and the offset nearest a client point.
    POINT pointOf(std::size_t offset) const;
    std::size_t offsetAt(POINT point) const;
    void placeCaret() const;

    HWND hwnd_;
    std::string ownText_;  // the text of WM_SETTEXT; a page's text is shown where it lies
    std::string_view text_;
    LineIndex lines_;
    HFONT font_ = nullptr;  // the page's, not owned
    int lineHeight_ = 16;
    int averageCharWidth_ = 7;
    int contentWidth_ = 0;  // pixels of the widest line known, margins included
    std::size_t topLine_ = 0;
    int left_ = 0;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t preferredColumn_ = 0;  // kept by up, down and the page keys
    int wheelDelta_ = 0;
    bool focused_ = false;
    bool selecting_ = false;  // the left button is down
};
