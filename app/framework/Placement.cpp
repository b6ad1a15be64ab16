#include "app/framework/Placement.h"

#include <algorithm>

namespace {

// Keeps `position` (the left or top edge of `length`) between `low` and `high`, and at `low`
// when the length does not fit.
LONG keptInside(LONG position, LONG length, LONG low, LONG high) {
    return std::max(low, std::min(position, high - length));
}

}  // namespace

RECT centredOnOwner(HWND window, SIZE size) {
    const HWND owner = GetWindow(window, GW_OWNER);
    const bool ownerShown = owner && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT area = work;
    if (ownerShown) GetWindowRect(owner, &area);
    const LONG left =
        keptInside(area.left + (area.right - area.left - size.cx) / 2, size.cx, work.left, work.right);
    const LONG top =
        keptInside(area.top + (area.bottom - area.top - size.cy) / 2, size.cy, work.top, work.bottom);
    return {left, top, left + size.cx, top + size.cy};
}

void centreOnOwner(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    const RECT place = centredOnOwner(window, {rect.right - rect.left, rect.bottom - rect.top});
    SetWindowPos(window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
