/*
 * Shows the stored records in an owner-data list, filtered and sorted through a view whose rows
 * are indexes into the Installation's records. Row numbers and record numbers therefore differ,
 * and recordOfRow translates between them before a record is touched. After a change of records,
 * filter or order, the rows are shown anew and then updateButtons renews selectedRows_, the cached
 * selection that copying, opening, modifying and deleting work from. Buttons, menu commands, list
 * keys and double-clicks all end in the same few action methods. While the list is locked these
 * actions are held back, but filtering and sorting still work.
 */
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
// Widths are unscaled; onInitDialog scales them for the list. The order must match ColumnIndex and
// kSortColumns, since all three are used with the same column number.
constexpr Column kColumns[] = {{L"N", 30}, {L"Name/Login", 120}, {L"Password", 110}, {L"Url", 180}};
enum ColumnIndex { kNumberColumn, kNameLoginColumn, kPasswordColumn, kUrlColumn };

// Whatever its length, a password shows as the same mask: the list never shows one in clear.
constexpr const wchar_t* kPasswordMask = L"\x2022\x2022\x2022\x2022\x2022\x2022\x2022\x2022";
// Beside the mask of a password another record has too.
constexpr const wchar_t* kReusedMark = L"  reused";

// The filter row's height at 100 %: the described controls are laid out below it.
constexpr int kFindRowHeight = 30;

// Indexed by list column, to turn a clicked heading into the view's sort column.
constexpr RecordColumn kSortColumns[] = {RecordColumn::Number, RecordColumn::NameLogin,
                                         RecordColumn::Password, RecordColumn::Url};

std::wstring textOf(HWND control) {
    // The extra character makes room for the terminating null that GetWindowTextW writes; the
    // resize below then cuts the string to the characters really copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Holds back a window's painting for the length of a scope. Redrawing must be on again before the
// window is invalidated, so the destructor keeps that order, and it runs on early returns too.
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

StoredPasswordsPage::StoredPasswordsPage(Installation& installation)
    : Page(kTemplate, kDescriptor),
      settings_(installation.settings()),
      installation_(installation),
      view_(installation.records()) {}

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
        // LVCOLUMNW has a non-const text pointer because it also serves for reading columns;
        // inserting one only reads the heading.
        column.pszText = const_cast<wchar_t*>(kColumns[i].heading);
        SendMessageW(list_.hwnd(), LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        list_.addColumnTip(i, kColumns[i].heading);
    }
    findBox_.attach(item(IDC_STORED_FIND));
    const int buttons[] = {IDC_STORED_ADD, IDC_STORED_MODIFY, IDC_STORED_DELETE};
    // The list needs no such helper: its Ctrl+F arrives as LVN_KEYDOWN and is handled in
    // onListKey.
    for (int i = 0; i < 3; ++i) findShortcuts_[i].attach(item(buttons[i]), item(IDC_STORED_FIND));
    // The columns must be in place by now, as the arrows are set on the header's items.
    showSortArrows();
    refillList();
    updateButtons();
    return TRUE;
}

void StoredPasswordsPage::refresh() {
    // Before the page's window is created there is nothing to fill; onInitDialog fills the list
    // from the current records when it is.
    if (!exists()) return;
    RedrawOff redrawOff(list_.hwnd());
    refillList();
    updateButtons();
}

// The records changed: the view works out their reuse marks, order and filtered rows anew.
void StoredPasswordsPage::refillList() {
    view_.recordsChanged();
    showRows();
}

// The list has owner data: it is told only the count, and asks for the texts of the rows it shows
// (row i is the view's i-th record). The selection goes, as its rows stand for other records now.
void StoredPasswordsPage::showRows() {
    // Callers run updateButtons after this, because selectedRows_ still holds the old row numbers
    // until then.
    SendMessageW(list_.hwnd(), LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list_.hwnd(), LVM_SETITEMCOUNT, static_cast<WPARAM>(view_.rows().size()), 0);
    InvalidateRect(list_.hwnd(), nullptr, TRUE);
    const std::wstring count =
        std::to_wstring(view_.rows().size()) + L" of " + std::to_wstring(installation_.records().size());
    SetDlgItemTextW(hwnd(), IDC_STORED_FIND_COUNT, count.c_str());
}

void StoredPasswordsPage::filterChanged() {
    view_.filter(narrow(textOf(item(IDC_STORED_FIND))));
    showRows();
    updateButtons();
}

// A click on the heading sorts by its column; a second click the other way.
void StoredPasswordsPage::sortByColumn(int column) {
    if (column < 0 || column >= static_cast<int>(std::size(kSortColumns))) return;
    const RecordColumn chosen = kSortColumns[column];
    // Descending only when the clicked column already sorts ascending. Clicking Url three times
    // gives ascending, descending, ascending; clicking another column starts at ascending.
    const bool descending = view_.sortColumn() == chosen && !view_.sortDescending();
    view_.sortBy(chosen, descending);
    showSortArrows();
    showRows();
    updateButtons();
}

void StoredPasswordsPage::showSortArrows() {
    const HWND header = list_.header();
    for (int column = 0; column < static_cast<int>(std::size(kSortColumns)); ++column) {
        HDITEMW heading{};
        heading.mask = HDI_FORMAT;
        if (!SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&heading))) continue;
        // The format is read first and only the arrow bits are cleared, so the heading keeps its
        // alignment and text flags. Every column is visited, which removes the arrow from the
        // previous sort column.
        heading.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (kSortColumns[column] == view_.sortColumn())
            heading.fmt |= view_.sortDescending() ? HDF_SORTDOWN : HDF_SORTUP;
        SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&heading));
    }
}

// Every row number passes through here before it is used as a record index. No row (-1), or a row
// past the filtered ones, gives nothing.
std::optional<std::size_t> StoredPasswordsPage::recordOfRow(std::int32_t row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= view_.rows().size()) return std::nullopt;
    const std::size_t record = view_.rows()[static_cast<std::size_t>(row)];
    // The view keeps its indexes until recordsChanged runs, so after a deletion one may briefly
    // point past the end of the shortened list.
    if (record >= installation_.records().size()) return std::nullopt;
    return record;
}

std::optional<std::size_t> StoredPasswordsPage::firstSelectedRecord() const {
    // selectedRows_ is in display order, so this is the topmost selected row, not the lowest
    // record number.
    if (selectedRows_.empty()) return std::nullopt;
    return recordOfRow(selectedRows_.front());
}

void StoredPasswordsPage::updateButtons() {
    // The walk stops at the last selected row: with nothing selected it costs nothing, however
    // long the list.
    selectedRows_.clear();
    const auto selectedCount =
        static_cast<std::size_t>(SendMessageW(list_.hwnd(), LVM_GETSELECTEDCOUNT, 0, 0));
    selectedRows_.reserve(selectedCount);
    // LVM_GETNEXTITEM searches after the given row, and -1 starts at the top. With rows 2 and 5
    // selected, the calls pass -1 and 2, return 2 and 5, and the loop ends on the count without
    // searching the rest.
    int row = -1;
    while (selectedRows_.size() < selectedCount &&
           (row = static_cast<int>(SendMessageW(list_.hwnd(), LVM_GETNEXTITEM, row, LVNI_SELECTED))) != -1)
        selectedRows_.push_back(row);
    const bool unlocked = !installation_.isLocked();
    const bool selected = !selectedRows_.empty();
    enableItem(IDC_STORED_ADD, unlocked);
    enableItem(IDC_STORED_MODIFY, unlocked && selected);
    enableItem(IDC_STORED_DELETE, unlocked && selected);
}

// The rule's lengths are pixels at 100 %, scaled to the page's monitor. The described controls
// follow their rule in the room below the filter row, as if the page began there.
void StoredPasswordsPage::resizeControls(int cx, int fullHeight) {
    // Worked at 100 % for a page of 600 by 400: top is 30 and cy 370. The list then spans x 10 to
    // 585 and y 50 to 345, the buttons y 355 to 380, and the frame ends at y 385, just below them.
    // Modify starts at 297 - 67 = 230, between Add, which ends at 144, and Delete, which starts at
    // 451.
    struct Placement {
        int id, x, y, width, height;
    };
    const auto px = [this](int length) { return scaledToDpi(length, dpi()); };
    const int top = px(kFindRowHeight);
    const int cy = fullHeight - top;
    const Placement placements[] = {
        {IDC_STORED_FIND_LABEL, px(10), px(9), px(35), px(16)},
        {IDC_STORED_FIND, px(50), px(5), px(220), px(22)},
        {IDC_STORED_FIND_COUNT, px(280), px(9), px(130), px(16)},
        {IDC_STORED_LIST, px(10), top + px(20), cx - px(25), cy - px(75)},
        {IDC_STORED_FRAME, px(5), top + px(5), cx - px(15), cy - px(20)},
        {IDC_STORED_ADD, px(10), top + cy - px(45), px(134), px(25)},
        {IDC_STORED_MODIFY, (cx - px(5)) / 2 - px(67), top + cy - px(45), px(134), px(25)},
        {IDC_STORED_DELETE, cx - px(149), top + cy - px(45), px(134), px(25)},
    };
    for (const Placement& placement : placements)
        if (HWND control = item(placement.id))
            MoveWindow(control, placement.x, placement.y, placement.width, placement.height, TRUE);
    // Controls moved one by one inside the frame were left unpainted after a maximise: the page and
    // its controls are drawn anew, as Anchors does for the other pages.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void StoredPasswordsPage::fillDisplayInfo(LVITEMW& cell) {
    // Requests for other parts of a cell are left alone, and a buffer without room for even the
    // terminating null is not written to.
    if (!(cell.mask & LVIF_TEXT) || cell.cchTextMax <= 0) return;
    // Cleared first, so a row without a record, or an unknown column, yields an empty cell and not
    // the text of the previous request.
    displayText_.clear();
    if (const std::optional<std::size_t> index = recordOfRow(cell.iItem)) {
        const StoredPassword& record = installation_.records()[*index];
        switch (cell.iSubItem) {
            case kNumberColumn:
                // This is the record's place in the whole list, counted from 1, not its row:
                // record index 7 in the top row of a filtered list shows 8.
                displayText_ = std::to_wstring(*index + 1);
                break;
            case kNameLoginColumn:
                displayText_ = widen(record.nameLogin);
                break;
            case kPasswordColumn:
                displayText_ = kPasswordMask;
                if (view_.isReused(*index)) displayText_ += kReusedMark;
                break;
            case kUrlColumn:
                displayText_ = widen(record.url);
                break;
            default:
                break;
        }
    }
    // One character is kept for the terminating null: a buffer of 10 takes at most 9 characters,
    // and longer texts are cut.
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

bool StoredPasswordsPage::onCommand(int id, int code, HWND) {
    // Handled before the lock test, so the filter also works while the list is locked.
    if (id == IDC_STORED_FIND) {
        if (code == EN_CHANGE) filterChanged();
        return true;
    }
    // While locked, the page's own commands are reported as handled but do nothing; other ids are
    // passed on. The range test needs the command ids from kCopyPassword to kDeleteRecords to stay
    // consecutive and free of foreign ids.
    if (installation_.isLocked()) return id >= kCopyPassword && id <= kDeleteRecords;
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
    // The header's code alone does not tell which control sent it, and the casts below are valid
    // only for the list's notifications.
    if (header.hwndFrom != list_.hwnd()) return false;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            fillDisplayInfo(reinterpret_cast<NMLVDISPINFOW&>(header).item);
            return true;
        case LVN_DELETEALLITEMS:
            // Owner data keeps nothing per row: no LVN_DELETEITEM for each of them.
            result = TRUE;
            return true;
        case LVN_COLUMNCLICK:
            sortByColumn(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
            return true;
        // An owner-data list reports a change over a range of rows, such as a Shift+click
        // selection, with LVN_ODSTATECHANGED; both must refresh the cached selection.
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            updateButtons();
            return true;
        case NM_DBLCLK:
            if (!installation_.isLocked()) modifyRecord();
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
    const bool control = GetKeyState(VK_CONTROL) < 0;
    // Comes before the lock test, so the filter box can be reached from a locked list; the keys
    // below act on records and are refused then.
    if (key == 'F' && control) {
        focusFindBox(item(IDC_STORED_FIND));
        return true;
    }
    if (installation_.isLocked()) return false;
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
        // The signed macros matter: screen coordinates are negative on a monitor left of or above
        // the primary one, and the keyboard's -1, -1 must survive as well.
        showContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    }
    return Page::onMessage(message, wParam, lParam);
}

void StoredPasswordsPage::showContextMenu(POINT screen) {
    if (installation_.isLocked()) return;
    // From the keyboard (Shift+F10, the menu key) the menu opens at the first selected row.
    if (screen.x == -1 && screen.y == -1) {
        // LVM_GETITEMRECT reads the wanted part of the item from the rectangle's left field before
        // it fills in the rectangle.
        RECT row{LVIR_BOUNDS};
        const WPARAM first = selectedRows_.empty() ? 0 : static_cast<WPARAM>(selectedRows_.front());
        if (!SendMessageW(list_.hwnd(), LVM_GETITEMRECT, first, reinterpret_cast<LPARAM>(&row)))
            GetClientRect(list_.hwnd(), &row);
        screen = POINT{row.left, row.bottom};
        ClientToScreen(list_.hwnd(), &screen);
    }
    UniqueHandle<HMENU, MenuDeleter> menu(CreatePopupMenu());
    // Every command in this menu needs a record, so one test of the selection greys or enables
    // them all.
    const UINT rowState = firstSelectedRecord() ? MF_ENABLED : MF_GRAYED;
    AppendMenuW(menu.get(), MF_STRING | rowState, kCopyPassword, L"Copy Password");
    AppendMenuW(menu.get(), MF_STRING | rowState, kCopyNameLogin, L"Copy Name/Login");
    AppendMenuW(menu.get(), MF_STRING | rowState, kOpenUrl, L"Open Url");
    AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.get(), MF_STRING | rowState, kModifyRecord, L"Modify");
    AppendMenuW(menu.get(), MF_STRING | rowState, kDeleteRecords, L"Delete");
    // The menu belongs to the page, so the choice arrives as WM_COMMAND in onCommand.
    TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(),
                   nullptr);
}

void StoredPasswordsPage::addRecord() {
    if (installation_.isLocked()) return;
    // The new record will be appended, so with 3 records the editor shows number 4.
    RecordEditor editor(settings_, StoredPassword{"", "", kNewRecordUrl}, installation_.records().size() + 1);
    if (editor.showModal(hwnd()) == IDOK) installation_.addRecord(editor.record());
    refillList();
    updateButtons();
}

void StoredPasswordsPage::modifyRecord() {
    const std::optional<std::size_t> index = firstSelectedRecord();
    if (!index) return;
    // The editor gets a copy of the record; replaceRecord puts the edited one at the same index
    // only after OK. The lock is tested by the callers, and the Modify button is disabled while
    // locked.
    RecordEditor editor(settings_, installation_.records()[*index], *index + 1);
    if (editor.showModal(hwnd()) == IDOK) installation_.replaceRecord(*index, editor.record());
    refillList();
    updateButtons();
}

void StoredPasswordsPage::deleteRecords() {
    // The records the selected rows stand for, in the list's own order.
    std::vector<std::int32_t> selectedRecords;
    selectedRecords.reserve(selectedRows_.size());
    for (std::int32_t row : selectedRows_)
        if (const std::optional<std::size_t> record = recordOfRow(row))
            selectedRecords.push_back(static_cast<std::int32_t>(*record));
    // Rows follow the view's sort order, so their records can come out as 9, 2, 5; sorted they are
    // 2, 5, 9.
    std::sort(selectedRecords.begin(), selectedRecords.end());
    const auto count = selectedRecords.size();
    if (count < 1) return;
    const std::wstring question =
        L"Are you sure you want to delete " + std::to_wstring(count) + L" record(s)?";
    if (!confirm(hwnd(), question)) return;
    {
        // Painting waits while records are removed, because the view's rows still describe the old
        // list. refillList brings them into line afterwards.
        RedrawOff redrawOff(list_.hwnd());
        installation_.deleteRecords(selectedRecords);
    }
    refillList();
    updateButtons();
}

void StoredPasswordsPage::copyFirstSelected(bool password) {
    const std::optional<std::size_t> index = firstSelectedRecord();
    if (!index) return;
    const StoredPassword& record = installation_.records()[*index];
    // Only the topmost selected record is copied, however many rows are selected.
    copySecretToClipboard(hwnd(), password ? record.password : record.nameLogin);
}

void StoredPasswordsPage::openFirstSelectedUrl() {
    const std::optional<std::size_t> index = firstSelectedRecord();
    if (!index) return;
    const std::string& url = installation_.records()[*index].url;
    // The "open" verb would also start programs and documents, so a text that isWebAddress rejects
    // gets a warning and never reaches the shell.
    if (!isWebAddress(url)) {
        report(hwnd(), Severity::warning, widen(kOnlyWebAddressesMessage));
        return;
    }
    shellExecute(hwnd(), L"open", widen(url).c_str(), SW_SHOWNORMAL);
}
