#include "app/framework/NumberBoxWidth.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/framework/Handles.h"

namespace {

int textWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

std::size_t digitCount(std::int32_t value) {
    std::size_t count = 1;
    for (std::int64_t rest = std::llabs(value); rest >= 10; rest /= 10) ++count;
    return count;
}

RECT rectInParent(HWND parent, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool isLabel(HWND control) {
    wchar_t className[16]{};
    GetClassNameW(control, className, 16);
    return lstrcmpiW(className, L"Static") == 0;
}

// Controls shown in each other's place (one hidden while the other shows) never share a line.
bool shownAlike(HWND a, HWND b) {
    const auto shown = [](HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; };
    return shown(a) == shown(b);
}

void moveBy(HWND page, HWND control, int dx) {
    const RECT rect = rectInParent(page, control);
    MoveWindow(control, rect.left + dx, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// Pixels the box needs for `text`: the text, the caret, and what lies between the box's edges and
// its formatting rectangle.
int neededBoxWidth(HWND box, const std::wstring& text, HDC dc) {
    RECT window{}, format{};
    GetWindowRect(box, &window);
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int around = (window.right - window.left) - (format.right - format.left);
    return textWidth(dc, text) + 1 + around;
}

struct Moved {
    HWND control;
    RECT rect;  // before the move
    int dx;
};

}  // namespace

std::wstring widestNumberText(HDC dc, std::int32_t low, std::int32_t high) {
    wchar_t widestDigit = L'0';
    for (wchar_t digit = L'1'; digit <= L'9'; ++digit)
        if (textWidth(dc, std::wstring(1, digit)) > textWidth(dc, std::wstring(1, widestDigit)))
            widestDigit = digit;
    std::wstring widest;
    for (const std::int32_t end : {low, high}) {
        const std::wstring text = (end < 0 ? L"-" : L"") + std::wstring(digitCount(end), widestDigit);
        if (textWidth(dc, text) > textWidth(dc, widest)) widest = text;
    }
    return widest;
}

void widenNumberBox(HWND page, HWND box, std::int32_t low, std::int32_t high) {
    if (!box) return;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    WindowDc dc(box);
    ScopedSelect select(dc.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    const RECT before = rectInParent(page, box);
    const int needed = neededBoxWidth(box, widestNumberText(dc.get(), low, high), dc.get());
    const int delta = std::max<int>(needed - (before.right - before.left), 0);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    const int room = std::max<int>(metrics.tmAveCharWidth, 1);  // the least gap kept between controls

    // What stands on the box's line to its right (an up-down may overlap its edge), left to right.
    std::vector<Moved> line;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT rect = rectInParent(page, child);
        if (child != box && shownAlike(child, box) && rect.left > before.left && rect.top < before.bottom &&
            rect.bottom > before.top)
            line.push_back({child, rect, 0});
    }
    std::sort(line.begin(), line.end(),
              [](const Moved& a, const Moved& b) { return a.rect.left < b.rect.left; });
    // An up-down laid over the box's edge (as Wine lays it) hides digits: it moves off the box too.
    const bool covered = std::any_of(line.begin(), line.end(),
                                     [&](const Moved& moved) { return moved.rect.left < before.right; });
    if (delta == 0 && !covered) return;

    MoveWindow(box, before.left, before.top, before.right - before.left + delta, before.bottom - before.top,
               TRUE);
    // Each control keeps its gap to what stands left of it, up to `room`, and moves no further.
    int oldEnd = before.right, newEnd = before.right + delta;
    for (Moved& moved : line) {
        const int gap = std::max<int>(moved.rect.left - oldEnd, 0);
        moved.dx = std::max<int>(newEnd + std::min(gap, room) - moved.rect.left, 0);
        oldEnd = std::max<int>(oldEnd, moved.rect.right);
        newEnd = std::max<int>(newEnd, moved.rect.right + moved.dx);
    }
    // Labels over or under a moved control, starting where it starts, go with it.
    std::vector<Moved> labels;
    for (const Moved& moved : line) {
        if (moved.dx == 0) continue;
        const int height = moved.rect.bottom - moved.rect.top;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const RECT rect = rectInParent(page, child);
            const bool onLine =
                std::any_of(line.begin(), line.end(), [child](const Moved& m) { return m.control == child; });
            if (onLine || child == box || !shownAlike(child, box) || !isLabel(child) ||
                std::abs(rect.left - moved.rect.left) > 2)
                continue;
            if (rect.bottom <= moved.rect.top - height || rect.top >= moved.rect.bottom + height) continue;
            labels.push_back({child, rect, moved.dx});
        }
    }
    for (const Moved& moved : line)
        if (moved.dx) moveBy(page, moved.control, moved.dx);
    for (const Moved& label : labels) moveBy(page, label.control, label.dx);
}
