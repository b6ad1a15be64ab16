#pragma once

#include "app/framework/Window.h"

// The page host: parent of every page; the page shown covers it, so it never erases. A page is
// never made smaller than it needs: where the host has less room (the window is held inside the
// monitor's work area), the page keeps its size and the host scrolls over it, by its scroll bars,
// by the mouse wheel, and to every control that takes the focus, so nothing is out of reach.
class PageHost : public Window {
  public:
    PageHost() = default;
    ~PageHost() override;

    HWND create(HWND parent);
    // Lays `page` out in the host: the host's room, or `needed` where that is more, with scroll bars
    // for the rest. The page shown before keeps its scroll position; another starts at the top left.
    void fit(HWND page, SIZE needed);
    // Scrolls the page so that `control` (or the page's child holding it) lies wholly in view where
    // it fits, else its top left corner.
    void scrollIntoView(HWND control);
    // How far the page is scrolled, in pixels.
    POINT scrollPosition() const { return position_; }

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void scrollTo(POINT position);
    void onScrollRequest(int bar, WORD request, WORD position);
    void onWheel(int bar, int delta);
    int lineStep() const;
    static LRESULT CALLBACK focusHook(int code, WPARAM wParam, LPARAM lParam);

    HWND page_ = nullptr;
    SIZE needed_{};
    // The part of the page in view, the host's client area.
    SIZE view_{};
    POINT position_{};
    // Wheel turns too small for a line yet, vertical and horizontal.
    int wheelRest_[2] = {0, 0};
    bool fitting_ = false;
};
