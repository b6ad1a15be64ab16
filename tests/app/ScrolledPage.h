#pragma once

#include <windows.h>

#include <string>

#include "app/shell/MainWindow.h"
#include "tests/app/WindowTestSupport.h"

// Where the main window cannot give a page all the room it needs (the window is held inside the
// monitor's work area), the page keeps its size and the page host scrolls over it. A control may
// then lie outside the part in view, but only where the host has a scroll bar in that direction
// and its own scroll requests bring the control wholly into view.

// The work area of the monitor the window is on.
inline RECT workAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

inline RECT screenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// The part of the page in view: the host's client area, in screen coordinates.
inline RECT pageViewOf(HWND host) {
    RECT view{};
    GetClientRect(host, &view);
    MapWindowPoints(host, nullptr, reinterpret_cast<POINT*>(&view), 2);
    return view;
}

inline RECT clientOnScreen(HWND window) {
    return pageViewOf(window);
}

inline bool liesInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline bool hostScrolls(HWND host, int bar) {
    return (GetWindowLongPtrW(host, GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

inline std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Scrolls the host back to the top left corner with its own requests.
inline void scrollHome(HWND host) {
    SendMessageW(host, WM_HSCROLL, SB_TOP, 0);
    SendMessageW(host, WM_VSCROLL, SB_TOP, 0);
}

// Whether `control` shows in `view`: wholly, and along a direction it is longer than the view in,
// from its near edge on.
inline bool showsInView(const RECT& control, const RECT& view) {
    const auto along = [](LONG low, LONG high, LONG viewLow, LONG viewHigh) {
        if (high - low > viewHigh - viewLow) return low == viewLow;
        return low >= viewLow && high <= viewHigh;
    };
    return along(control.left, control.right, view.left, view.right) &&
           along(control.top, control.bottom, view.top, view.bottom);
}

// Empty when `control` shows wholly inside the host's view (and the view inside the main window's
// client area), at once or after the host's scroll bar was dragged to it; else what is wrong. A control
// longer than the view along a direction must show its near edge with the page at home and its far edge when
// scrolled. The host is scrolled home before and after.
inline std::string unreachableReason(MainWindow& window, HWND control) {
    const HWND host = window.pageHost();
    const RECT view = pageViewOf(host);
    const RECT client = clientOnScreen(window.hwnd());
    if (!liesInside(view, client))
        return "the page's view " + rectText(view) + " outside the client " + rectText(client);
    scrollHome(host);
    const RECT atHome = screenRectOf(control);
    // As the user drags the thumb: just far enough for the control's far edge.
    const auto scrollAlong = [&](int bar, UINT message) {
        const RECT now = screenRectOf(control);
        const LONG beyond = bar == SB_HORZ ? now.right - view.right : now.bottom - view.bottom;
        if (beyond <= 0) return std::string();
        if (!hostScrolls(host, bar))
            return std::string(bar == SB_HORZ ? "right of" : "below") + " the view and no scroll bar";
        const int to = GetScrollPos(host, bar) + static_cast<int>(beyond);
        SendMessageW(host, message, MAKEWPARAM(SB_THUMBPOSITION, to), 0);
        return std::string();
    };
    std::string reason = scrollAlong(SB_HORZ, WM_HSCROLL);
    if (reason.empty()) reason = scrollAlong(SB_VERT, WM_VSCROLL);
    const RECT shown = screenRectOf(control);
    const auto along = [](LONG low, LONG high, LONG homeLow, LONG viewLow, LONG viewHigh) {
        if (high - low > viewHigh - viewLow) return homeLow >= viewLow && high <= viewHigh;
        return low >= viewLow && high <= viewHigh;
    };
    if (reason.empty() && !(along(shown.left, shown.right, atHome.left, view.left, view.right) &&
                            along(shown.top, shown.bottom, atHome.top, view.top, view.bottom)))
        reason = "not in view when scrolled to";
    scrollHome(host);
    if (!reason.empty()) reason += ": control at " + rectText(shown) + ", view " + rectText(view);
    return reason;
}
