#include "app/shell/PageHost.h"

#include <algorithm>
#include <vector>

#include "app/framework/Dpi.h"

namespace {

// Posted to the host when the focus moves to one of its controls: by then the focus is there.
constexpr UINT kFocusMoved = WM_APP + 1;
// One step of the scroll bars' arrows and of a wheel line, in pixels at 100 %.
constexpr int kLineStep = 16;

// The hosts of this thread, whose controls' focus the hook watches.
std::vector<PageHost*> hosts;
HHOOK focusHookHandle = nullptr;

bool showsBar(HWND window, int bar) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return (style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

void showBar(HWND window, int bar, bool shown) {
    if (showsBar(window, bar) != shown) ShowScrollBar(window, bar, shown);
}

LONG keptBetween(LONG value, LONG low, LONG high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

PageHost::~PageHost() {
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
    if (hosts.empty() && focusHookHandle) {
        UnhookWindowsHookEx(focusHookHandle);
        focusHookHandle = nullptr;
    }
}

HWND PageHost::create(HWND parent) {
    const HWND host = Window::create(0, L"", WS_CHILD | WS_VISIBLE, RECT{}, parent, 0);
    if (!host) return host;
    hosts.push_back(this);
    // Every way the focus moves (Tab, a mnemonic, F6, the program itself) passes this hook.
    if (!focusHookHandle)
        focusHookHandle = SetWindowsHookExW(WH_CBT, focusHook, nullptr, GetCurrentThreadId());
    return host;
}

LRESULT CALLBACK PageHost::focusHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_SETFOCUS) {
        const HWND gaining = reinterpret_cast<HWND>(wParam);
        for (PageHost* host : hosts)
            if (gaining && host->exists() && IsChild(host->hwnd(), gaining))
                PostMessageW(host->hwnd(), kFocusMoved, 0, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A bar is shown only for a direction the page does not fit in; a bar along one edge takes room
// from the other direction, which may then need its bar too. Decided from the host's outer size, so
// that a bar already shown is not taken away and put back on every size change.
void PageHost::fit(HWND page, SIZE needed) {
    if (!exists() || !page || fitting_) return;
    fitting_ = true;
    if (page != page_) {
        position_ = {};
        wheelRest_[0] = wheelRest_[1] = 0;
    }
    page_ = page;
    needed_ = needed;
    RECT outer{};
    GetWindowRect(hwnd(), &outer);
    const SIZE room{outer.right - outer.left, outer.bottom - outer.top};
    const UINT dpi = dpiOfWindow(hwnd());
    bool horizontal = needed.cx > room.cx, vertical = needed.cy > room.cy;
    if (horizontal && !vertical) vertical = needed.cy > room.cy - GetSystemMetricsForDpi(SM_CYHSCROLL, dpi);
    if (vertical && !horizontal) horizontal = needed.cx > room.cx - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
    showBar(hwnd(), SB_HORZ, horizontal);
    showBar(hwnd(), SB_VERT, vertical);
    RECT client{};
    GetClientRect(hwnd(), &client);
    view_ = {client.right, client.bottom};
    position_ = {keptBetween(position_.x, 0, std::max<LONG>(0, needed.cx - view_.cx)),
                 keptBetween(position_.y, 0, std::max<LONG>(0, needed.cy - view_.cy))};
    const auto describe = [&](int bar, LONG length, LONG shown, LONG at) {
        SCROLLINFO info{sizeof info,
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        static_cast<int>(length - 1),
                        static_cast<UINT>(shown),
                        static_cast<int>(at),
                        0};
        SetScrollInfo(hwnd(), bar, &info, TRUE);
    };
    if (horizontal) describe(SB_HORZ, needed.cx, view_.cx, position_.x);
    if (vertical) describe(SB_VERT, needed.cy, view_.cy, position_.y);
    MoveWindow(page_, -position_.x, -position_.y, std::max(view_.cx, needed.cx),
               std::max(view_.cy, needed.cy), TRUE);
    fitting_ = false;
}

void PageHost::scrollTo(POINT position) {
    position = {keptBetween(position.x, 0, std::max<LONG>(0, needed_.cx - view_.cx)),
                keptBetween(position.y, 0, std::max<LONG>(0, needed_.cy - view_.cy))};
    if (!page_ || (position.x == position_.x && position.y == position_.y)) return;
    position_ = position;
    if (showsBar(hwnd(), SB_HORZ)) SetScrollPos(hwnd(), SB_HORZ, position_.x, TRUE);
    if (showsBar(hwnd(), SB_VERT)) SetScrollPos(hwnd(), SB_VERT, position_.y, TRUE);
    SetWindowPos(page_, nullptr, -position_.x, -position_.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Controls the host had clipped are drawn whole, not from the pixels moved along.
    RedrawWindow(page_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void PageHost::scrollIntoView(HWND control) {
    if (!page_ || !control || !IsChild(page_, control) || fitting_) return;
    while (GetParent(control) != page_) control = GetParent(control);
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&rect), 2);
    // Where the control is larger than the view, its top left corner is what shows.
    const auto along = [](LONG at, LONG view, LONG low, LONG high) {
        if (high > at + view) at = high - view;
        if (low < at) at = low;
        return at;
    };
    scrollTo({along(position_.x, view_.cx, rect.left, rect.right),
              along(position_.y, view_.cy, rect.top, rect.bottom)});
}

int PageHost::lineStep() const {
    return scaledToDpi(kLineStep, dpiOfWindow(hwnd()));
}

void PageHost::onScrollRequest(int bar, WORD request, WORD position) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    GetScrollInfo(hwnd(), bar, &info);
    int at = info.nPos;
    switch (request) {
        case SB_LINEUP:
            at -= lineStep();
            break;
        case SB_LINEDOWN:
            at += lineStep();
            break;
        case SB_PAGEUP:
            at -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            at += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            at = static_cast<int>(position);  // a page is far less than 65536 pixels
            break;
        case SB_TOP:
            at = 0;
            break;
        case SB_BOTTOM:
            at = info.nMax;
            break;
        default:
            return;
    }
    scrollTo(bar == SB_HORZ ? POINT{at, position_.y} : POINT{position_.x, at});
}

// The wheel scrolls the lines the system sets per notch (a page where it says so); a page that only
// scrolls sideways takes the ordinary wheel sideways.
void PageHost::onWheel(int bar, int delta) {
    if (bar == SB_VERT && !showsBar(hwnd(), SB_VERT)) {
        bar = SB_HORZ;
        delta = -delta;
    }
    if (!showsBar(hwnd(), bar)) return;
    int& rest = wheelRest_[bar == SB_VERT ? 0 : 1];
    rest += delta;
    const int notches = rest / WHEEL_DELTA;
    rest %= WHEEL_DELTA;
    if (notches == 0) return;
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const LONG view = bar == SB_VERT ? view_.cy : view_.cx;
    const int step = lines == WHEEL_PAGESCROLL ? view : static_cast<int>(lines) * lineStep();
    // Turned away from the user (positive) the vertical wheel goes up; the sideways one goes right.
    const int move = bar == SB_VERT ? -notches * step : notches * step;
    scrollTo(bar == SB_VERT ? POINT{position_.x, position_.y + move}
                            : POINT{position_.x + move, position_.y});
}

LRESULT PageHost::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam == 0)
                onScrollRequest(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            onWheel(message == WM_MOUSEWHEEL ? SB_VERT : SB_HORZ, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case kFocusMoved: {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd(), focus)) scrollIntoView(focus);
            return 0;
        }
        default:
            return defaultProcessing(message, wParam, lParam);
    }
}
