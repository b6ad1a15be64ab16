/*
 * Lays out a page by replaying recorded rectangles. Anchoring stores a control's place and the
 * page size of that moment; a later layout adds the growth since then to the stored places, not to
 * the current ones, so repeated resizing does not accumulate drift. A DPI change rescales only the
 * stored values and moves no window, so a layout has to follow before it shows.
 */
#include "app/framework/Anchors.h"

#include <algorithm>

#include "app/framework/Dpi.h"

namespace {

RECT rectInParent(HWND parent, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool isGroupBox(HWND control) {
    wchar_t className[16]{};
    GetClassNameW(control, className, 16);
    // Group boxes share the Button class with push buttons and check boxes; BS_GROUPBOX is a value
    // within the type bits, not a flag, hence the mask.
    return lstrcmpiW(className, L"Button") == 0 &&
           (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool encloses(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

void Anchors::anchor(HWND page, HWND control, Rule rule) {
    if (!control) return;
    RECT client{};
    GetClientRect(page, &client);
    // One page size serves all recorded rectangles and the latest call sets it, so controls must
    // be anchored while the page keeps one size.
    pageSize_ = {client.right, client.bottom};
    anchored_.push_back({control, rectInParent(page, control), rule});
}

void Anchors::growWithFrames(HWND page, HWND control) {
    if (!control) return;
    const RECT inner = rectInParent(page, control);
    anchor(page, control, Rule::growRightAndDown);
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != control && isGroupBox(child) && encloses(rectInParent(page, child), inner))
            anchor(page, child, Rule::growRightAndDown);
}

void Anchors::apply(HWND page, int width, int height) const {
    if (anchored_.empty()) return;
    // Recorded at 400 by 300 and laid out at 500 by 280, a page gives dx 100 and dy 0.
    const int dx = std::max<int>(width - pageSize_.cx, 0);
    const int dy = std::max<int>(height - pageSize_.cy, 0);
    for (const Anchored& item : anchored_) {
        RECT rect = item.rect;
        if (item.rule == Rule::growRightAndDown) {
            rect.right += dx;
            rect.bottom += dy;
        } else {
            OffsetRect(&rect, 0, dy);
        }
        MoveWindow(item.control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }
    // Frames leave their old edges behind: the page and its controls are drawn anew.
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Anchors::rescale(UINT fromDpi, UINT toDpi) {
    const auto scale = [&](LONG length) { return static_cast<LONG>(rescaled(length, fromDpi, toDpi)); };
    for (Anchored& item : anchored_)
        item.rect = {scale(item.rect.left), scale(item.rect.top), scale(item.rect.right),
                     scale(item.rect.bottom)};
    pageSize_ = {scale(pageSize_.cx), scale(pageSize_.cy)};
}
