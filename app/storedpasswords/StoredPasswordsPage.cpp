#include "app/storedpasswords/StoredPasswordsPage.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "app/framework/Handles.h"
#include "app/framework/ListColumns.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/Shell.h"
#include "app/framework/Text.h"
#include "app/generators/Clipboard.h"
#include "app/storedpasswords/RecordEditor.h"
#include "core/storage/StoredPasswordEdits.h"

namespace {

struct Column {
    const wchar_t* heading;
    int width;
};
constexpr Column kColumns[] = {{L"N", 30}, {L"Name/Login", 120}, {L"Password", 110}, {L"Url", 180}};
enum ColumnIndex { kNumberColumn, kNameLoginColumn, kPasswordColumn, kUrlColumn };

// Whatever its length, a password shows as the same mask: the list never shows one in clear.
constexpr const wchar_t* kPasswordMask = L"\x2022\x2022\x2022\x2022\x2022\x2022\x2022\x2022";

class RedrawOff {
  public:
    explicit RedrawOff(HWND window) : window_(window) { SendMessageW(window_, WM_SETREDRAW, FALSE, 0); }
    ~RedrawOff() {
        SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(window_, nullptr, TRUE);
    }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

  private:
    HWND window_;
};

}  // namespace

StoredPasswordsPage::StoredPasswordsPage(const SavedSettings& settings, StoredPasswordsStore& store)
    : Page(kTemplate, kDescriptor), settings_(settings), store_(store) {}

BOOL StoredPasswordsPage::onInitDialog() {
    list_.attach(item(IDC_STORED_LIST));
    list_.attachTips();
    SendMessageW(list_.hwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = LVCFMT_CENTER;
        column.cx = scaledColumnWidth(list_.hwnd(), kColumns[i].width);
        column.pszText = const_cast<wchar_t*>(kColumns[i].heading);
        SendMessageW(list_.hwnd(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        list_.addColumnTip(i, kColumns[i].heading);
    }
    refillList();
    updateButtons();
    return TRUE;
}

void StoredPasswordsPage::refresh() {
    if (!exists()) return;
    RedrawOff redrawOff(list_.hwnd());
    refillList();
    updateButtons();
}

// The list has owner data: a refill only tells it the count, and it asks for the texts of the
// rows it shows. Row i is record i.
void StoredPasswordsPage::refillList() {
    SendMessageW(list_.hwnd(), LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list_.hwnd(), LVM_SETITEMCOUNT, static_cast<WPARAM>(store_.records().size()), 0);
    InvalidateRect(list_.hwnd(), nullptr, TRUE);
}

void StoredPasswordsPage::updateButtons() {
    // The walk stops at the last selected row: with nothing selected it costs nothing, however
    // long the list.
    selectedRows_.clear();
    const auto selectedCount =
        static_cast<std::size_t>(SendMessageW(list_.hwnd(), LVM_GETSELECTEDCOUNT, 0, 0));
    selectedRows_.reserve(selectedCount);
    int row = -1;
    while (selectedRows_.size() < selectedCount &&
           (row = static_cast<int>(SendMessageW(list_.hwnd(), LVM_GETNEXTITEM, row, LVNI_SELECTED))) != -1)
        selectedRows_.push_back(row);
    const bool unlocked = !store_.isLocked();
    const bool selected = !selectedRows_.empty();
    enableItem(IDC_STORED_ADD, unlocked);
    enableItem(IDC_STORED_MODIFY, unlocked && selected);
    enableItem(IDC_STORED_DELETE, unlocked && selected);
}

// The rule's lengths are pixels at 100 %, scaled to the page's monitor.
void StoredPasswordsPage::resizeControls(int cx, int cy) {
    struct Placement {
        int id, x, y, width, height;
    };
    const auto px = [this](int length) { return scaledToDpi(length, dpi()); };
    const Placement placements[] = {
        {IDC_STORED_LIST, px(10), px(20), cx - px(25), cy - px(75)},
        {IDC_STORED_FRAME, px(5), px(5), cx - px(15), cy - px(20)},
        {IDC_STORED_ADD, px(10), cy - px(45), px(134), px(25)},
        {IDC_STORED_MODIFY, (cx - px(5)) / 2 - px(67), cy - px(45), px(134), px(25)},
        {IDC_STORED_DELETE, cx - px(149), cy - px(45), px(134), px(25)},
    };
    for (const Placement& placement : placements)
        if (HWND control = item(placement.id))
            MoveWindow(control, placement.x, placement.y, placement.width, placement.height, TRUE);
    // Controls moved one by one inside the frame were left unpainted after a maximise: the page and
    // its controls are drawn anew, as Anchors does for the other pages.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void StoredPasswordsPage::fillDisplayInfo(LVITEMW& cell) {
    if (!(cell.mask & LVIF_TEXT) || cell.cchTextMax <= 0) return;
    const auto index = static_cast<std::size_t>(cell.iItem);
    displayText_.clear();
    if (cell.iItem >= 0 && index < store_.records().size()) {
        const StoredPassword& record = store_.records()[index];
        switch (cell.iSubItem) {
            case kNumberColumn:
                displayText_ = std::to_wstring(cell.iItem + 1);
                break;
            case kNameLoginColumn:
                displayText_ = widen(record.nameLogin);
                break;
            case kPasswordColumn:
                displayText_ = kPasswordMask;
                break;
            case kUrlColumn:
                displayText_ = widen(record.url);
                break;
            default:
                break;
        }
    }
    const std::size_t length = std::min(displayText_.size(), static_cast<std::size_t>(cell.cchTextMax - 1));
    std::copy_n(displayText_.data(), length, cell.pszText);
    cell.pszText[length] = L'\0';
}

bool StoredPasswordsPage::onButtonClicked(int id) {
    switch (id) {
        case IDC_STORED_ADD:
            addRecord();
            return true;
        case IDC_STORED_MODIFY:
            modifyRecord();
            return true;
        case IDC_STORED_DELETE:
            deleteRecords();
            return true;
        default:
            return false;
    }
}

bool StoredPasswordsPage::onCommand(int id, int, HWND) {
    if (store_.isLocked()) return id >= kCopyPassword && id <= kDeleteRecords;
    switch (id) {
        case kCopyPassword:
            copyFirstSelected(true);
            return true;
        case kCopyNameLogin:
            copyFirstSelected(false);
            return true;
        case kOpenUrl:
            openFirstSelectedUrl();
            return true;
        case kModifyRecord:
            modifyRecord();
            return true;
        case kDeleteRecords:
            deleteRecords();
            return true;
        default:
            return false;
    }
}

bool StoredPasswordsPage::onNotify(NMHDR& header, LRESULT& result) {
    if (header.hwndFrom != list_.hwnd()) return false;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            fillDisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(header).item);
            return true;
        case LVN_DELETEALLITEMS:
            // Owner data keeps nothing per row: no LVN_DELETEITEM for each of them.
            result = TRUE;
            return true;
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            updateButtons();
            return true;
        case NM_DBLCLK:
            if (!store_.isLocked()) modifyRecord();
            return true;
        case LVN_KEYDOWN:
            onListKey(reinterpret_cast<NMLVKEYDOWN&>(header).wVKey);
            result = 0;
            return true;
        default:
            return false;
    }
}

bool StoredPasswordsPage::onListKey(WORD key) {
    if (store_.isLocked()) return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (key == VK_DELETE) {
        deleteRecords();
    } else if (key == VK_RETURN) {
        modifyRecord();
    } else if (key == 'C' && control) {
        copyFirstSelected(true);
    } else {
        return false;
    }
    return true;
}

INT_PTR StoredPasswordsPage::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        resizeControls(LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    }
    if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wParam) == list_.hwnd()) {
        showContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    }
    return Page::onMessage(message, wParam, lParam);
}

void StoredPasswordsPage::showContextMenu(POINT screen) {
    if (store_.isLocked()) return;
    // From the keyboard (Shift+F10, the menu key) the menu opens at the first selected row.
    if (screen.x == -1 && screen.y == -1) {
        RECT row{LVIR_BOUNDS};
        const WPARAM first = selectedRows_.empty() ? 0 : static_cast<WPARAM>(selectedRows_.front());
        if (!SendMessageW(list_.hwnd(), LVM_GETITEMRECT, first, reinterpret_cast<LPARAM>(&row)))
            GetClientRect(list_.hwnd(), &row);
        screen = POINT{row.left, row.bottom};
        ClientToScreen(list_.hwnd(), &screen);
    }
    UniqueHandle<HMENU, MenuDeleter> menu(CreatePopupMenu());
    const UINT rowState = selectedRows_.empty() ? MF_GRAYED : MF_ENABLED;
    AppendMenuW(menu.get(), MF_STRING | rowState, kCopyPassword, L"Copy Password");
    AppendMenuW(menu.get(), MF_STRING | rowState, kCopyNameLogin, L"Copy Name/Login");
    AppendMenuW(menu.get(), MF_STRING | rowState, kOpenUrl, L"Open Url");
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING | rowState, kModifyRecord, L"Modify");
    AppendMenuW(menu.get(), MF_STRING | rowState, kDeleteRecords, L"Delete");
    TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(),
                   nullptr);
}

void StoredPasswordsPage::addRecord() {
    if (store_.isLocked()) return;
    RecordEditor editor(settings_, StoredPassword{"", "", kNewRecordUrl}, store_.records().size() + 1);
    if (editor.showModal(hwnd()) == IDOK) store_.records().push_back(editor.record());
    refillList();
    updateButtons();
}

void StoredPasswordsPage::modifyRecord() {
    if (selectedRows_.empty()) return;
    const auto index = static_cast<std::size_t>(selectedRows_.front());
    if (index >= store_.records().size()) return;
    RecordEditor editor(settings_, store_.records()[index], index + 1);
    if (editor.showModal(hwnd()) == IDOK) replaceStoredPassword(store_.records(), index, editor.record());
    refillList();
    updateButtons();
}

void StoredPasswordsPage::deleteRecords() {
    const auto count = selectedRows_.size();
    if (count < 1) return;
    const std::wstring question =
        L"Are you sure you want to delete " + std::to_wstring(count) + L" record(s)?";
    if (!confirm(hwnd(), question)) return;
    {
        RedrawOff redrawOff(list_.hwnd());
        deleteStoredPasswords(store_.records(), selectedRows_);
    }
    refillList();
    updateButtons();
}

void StoredPasswordsPage::copyFirstSelected(bool password) {
    if (selectedRows_.empty()) return;
    const auto index = static_cast<std::size_t>(selectedRows_.front());
    if (index >= store_.records().size()) return;
    const StoredPassword& record = store_.records()[index];
    copySecretToClipboard(hwnd(), password ? record.password : record.nameLogin);
}

void StoredPasswordsPage::openFirstSelectedUrl() {
    if (selectedRows_.empty()) return;
    const auto index = static_cast<std::size_t>(selectedRows_.front());
    if (index >= store_.records().size()) return;
    const std::string& url = store_.records()[index].url;
    if (!isWebAddress(url)) {
        report(hwnd(), Severity::warning, widen(kOnlyWebAddressesMessage));
        return;
    }
    shellExecute(hwnd(), L"open", widen(url).c_str(), SW_SHOWNORMAL);
}
