/*
 * Keeps one tool per column heading in a tool tip control and moves the tools as the columns
 * change. The calls go in order: attach binds the list, attachTips creates the tip control, and
 * addColumnTip then registers headings. The header sends its notices to its parent, the list,
 * where the subclassed onMessage sees them and has the rectangles worked out again.
 */
#include "app/framework/HeaderTipList.h"

#include <commctrl.h>

#include <vector>

namespace {
constexpr int kTipMaxWidth = 100;
constexpr int kMaxHeadingChars = 100;
}  // namespace

// Windows destroys owned windows with their owner, so the tips may already be gone when this runs;
// hence the IsWindow test.
HeaderTipList::~HeaderTipList() {
    // The tip control is owned by the list but is a top-level window: it goes with this object.
    if (tips_ && IsWindow(tips_)) DestroyWindow(tips_);
}

void HeaderTipList::attach(HWND list) {
    subclass(list);
}

HWND HeaderTipList::header() const {
    return reinterpret_cast<HWND>(SendMessageW(hwnd(), LVM_GETHEADER, 0, 0));
}

void HeaderTipList::attachTips() {
    if (tips_) return;
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!tips_) return;
    // Setting a maximum width also lets the tip break long text into several lines.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, kTipMaxWidth);
    SendMessageW(tips_, TTM_ACTIVATE, TRUE, 0);
}

// Works in the header's client coordinates by adding up the widths of the columns before this one.
// With widths 80, 120 and 60, column 1 runs from 80 to 200.
RECT HeaderTipList::columnRect(int column) const {
    RECT rect{};
    for (int i = 0; i < column; ++i)
        rect.left += static_cast<LONG>(SendMessageW(hwnd(), LVM_GETCOLUMNWIDTH, i, 0));
    rect.right = rect.left + static_cast<LONG>(SendMessageW(hwnd(), LVM_GETCOLUMNWIDTH, column, 0));
    RECT client{};
    GetClientRect(header(), &client);
    rect.bottom = client.bottom;
    return rect;
}

bool HeaderTipList::addColumnTip(int column, const std::wstring& text) {
    const int columns = static_cast<int>(SendMessageW(header(), HDM_GETITEMCOUNT, 0, 0));
    // A call before attachTips fails here too, as there is no control to hold the tool.
    if (column < 0 || column >= columns || !tips_) return false;

    std::wstring tipText = text;
    if (tipText.empty()) {
        std::vector<wchar_t> heading(kMaxHeadingChars + 1, L'\0');
        LVCOLUMNW lvColumn{};
        lvColumn.mask = LVCF_TEXT;
        lvColumn.pszText = heading.data();
        // The size counts the terminating null, so longer headings are cut to 100 characters.
        lvColumn.cchTextMax = kMaxHeadingChars + 1;
        SendMessageW(hwnd(), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvColumn));
        tipText = heading.data();
    }

    // TTF_SUBCLASS lets the tip control see the header's mouse messages itself: that is the relay
    // that shows a tip when the mouse rests on a heading.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = header();
    // The header window and this id together identify the tool; refreshColumnTips must build the
    // same pair to find it.
    tool.uId = static_cast<UINT_PTR>(column) + 1;
    tool.rect = columnRect(column);
    tool.lpszText = tipText.data();
    return SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

void HeaderTipList::refreshColumnTips() {
    if (!tips_) return;
    const int columns = static_cast<int>(SendMessageW(header(), HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < columns; ++i) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = header();
        tool.uId = static_cast<UINT_PTR>(i) + 1;
        tool.rect = columnRect(i);
        SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

LRESULT HeaderTipList::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
        if (notice->hwndFrom == header() &&
            (notice->code == HDN_ITEMCHANGEDW || notice->code == HDN_ITEMCHANGEDA))
            refreshColumnTips();
    }
    return defaultProcessing(message, wParam, lParam);
}
