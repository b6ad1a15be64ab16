/*
 * Shows the character sets of the settings as a list with check boxes and lets the user tick, add,
 * modify and delete them. Each row carries its set's index in settings_.characterSets as item
 * data, and that index leads from a tick or a selection back to the set. Because the indices shift
 * when sets are removed, each edit ends by rebuilding the list and then the button states, in that
 * order.
 */
#include "app/rules/RulesPage.h"

#include <commctrl.h>

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/rules/ListRows.h"
#include "app/rules/SetEditor.h"
#include "core/engine/SetEditing.h"

namespace {
// State-image indices of a list row's check box.
constexpr UINT kUnticked = 1;
constexpr UINT kTicked = 2;

UINT checkState(UINT state) {
    // The state-image index sits in bits 12 to 15 of the item state: 0x1000 gives 1 (unticked),
    // 0x2000 gives 2 (ticked), and 0 means the state carries no image.
    return (state & LVIS_STATEIMAGEMASK) >> 12;
}
}  // namespace

RulesPage::RulesPage(AppSettings& settings) : Page(kTemplate, kDescriptor), settings_(settings) {}

BOOL RulesPage::onInitDialog() {
    const HWND list = item(IDC_RULES_LIST);
    list_.attach(list);
    list_.attachTips();
    // Keeps the selection visible when the focus moves from the list to a button that acts on it.
    SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) | LVS_SHOWSELALWAYS);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    struct Column {
        const wchar_t* heading;
        int width;
    };
    const Column columns[] = {{L"Selected", 60}, {L"N", 30}, {L"Name", 120}, {L"Min number", 110}};
    for (int i = 0; i < 4; ++i) {
        appendListColumn(list, i, columns[i].heading, columns[i].width, LVCFMT_CENTER);
        list_.addColumnTip(i, columns[i].heading);
    }
    // The list and its frames take the room the page is given; the buttons stay under the list.
    anchors_.growWithFrames(hwnd(), list);
    for (int id : {IDC_RULES_ADD, IDC_RULES_MODIFY, IDC_RULES_DELETE})
        anchors_.anchor(hwnd(), item(id), Anchors::Rule::followBottom);
    refillList();
    updateButtons();
    return TRUE;
}

void RulesPage::refresh() {
    // A refresh may come before the page's window exists; onInitDialog fills the list later in any
    // case.
    if (!exists()) return;
    refillList();
    updateButtons();
}

void RulesPage::refillList() {
    const HWND list = list_.hwnd();
    // Deleting and inserting rows raises LVN_ITEMCHANGED; the flag keeps onNotify from recomputing
    // the buttons for each of them. Callers run updateButtons once afterwards.
    refilling_ = true;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < settings_.characterSets.size(); ++i) {
        const CharacterSet& set = settings_.characterSets[i];
        const int row = appendListRow(list, static_cast<LPARAM>(i));
        setListCell(list, row, 1, std::to_wstring(i + 1));
        setListCell(list, row, 2, widen(set.name));
        setListCell(list, row, 3, std::to_wstring(set.minCount));
        // The box shows what generation uses: a set takes part only when its flag is exactly 1.
        if (set.isSelected()) {
            LVITEMW state{};
            // The mask limits the change to the check box, leaving selection and focus bits alone.
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(kTicked);
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    refilling_ = false;
}

void RulesPage::updateButtons() {
    // Cached as set indices, not row numbers; modifySet and deleteSets rely on this copy, so it
    // must be renewed after every refill.
    selectedRows_ = selectedItemData(list_.hwnd());
    enableItem(IDC_RULES_ADD, true);
    enableItem(IDC_RULES_MODIFY, !selectedRows_.empty());
    enableItem(IDC_RULES_DELETE, canDeleteSets(selectedRows_, settings_.builtInSetCount));
}

bool RulesPage::onNotify(NMHDR& header, LRESULT& result) {
    if (header.idFrom != IDC_RULES_LIST) return false;
    if (header.code == LVN_ITEMCHANGING) {
        onItemChanging(reinterpret_cast<const NMLISTVIEW&>(header));
        result = FALSE;  // the change always goes ahead
        return true;
    }
    if (header.code == LVN_ITEMCHANGED && !refilling_) updateButtons();
    return false;
}

void RulesPage::onItemChanging(const NMLISTVIEW& change) {
    // For this notification lParam is the row's item data, here the set index. It is checked
    // before use because the list and the vector are separate and may differ in length for a
    // moment.
    if (change.lParam < 0 || static_cast<std::size_t>(change.lParam) >= settings_.characterSets.size())
        return;
    if ((change.uChanged & LVIF_STATE) == 0) return;
    CharacterSet& set = settings_.characterSets[static_cast<std::size_t>(change.lParam)];
    const UINT before = checkState(change.uOldState);
    const UINT after = checkState(change.uNewState);
    // Only a real flip between the two images counts. A new row going from 0 to 1, or a change of
    // selection or focus where both values are equal, leaves the set's flag untouched, so
    // refilling the list does not alter the settings.
    if (before == kUnticked && after == kTicked) set.selected = 1;
    if (before == kTicked && after == kUnticked) set.selected = 0;
}

bool RulesPage::onButtonClicked(int id) {
    switch (id) {
        case IDC_RULES_ADD:
            addSet();
            return true;
        case IDC_RULES_MODIFY:
            modifySet();
            return true;
        case IDC_RULES_DELETE:
            deleteSets();
            return true;
        default:
            return false;
    }
}

void RulesPage::addSet() {
    SetEditor editor(settings_, SetEditorRequest{});
    // The leading :: picks the free function, which the method of the same name would otherwise
    // hide. The settings change only after OK; a cancelled editor leaves them as they were.
    if (editor.showModal(hwnd()) == IDOK) ::addSet(settings_, editor.result());
    refillList();
    updateButtons();
}

void RulesPage::modifySet() {
    if (selectedRows_.empty()) return;
    // With several rows selected, the topmost one is edited.
    const std::int32_t index = firstSelectedItemData(list_.hwnd());
    if (index < 0 || static_cast<std::size_t>(index) >= settings_.characterSets.size()) return;
    const auto setIndex = static_cast<std::size_t>(index);
    SetEditor editor(settings_, SetEditorRequest{true, setIndex, settings_.characterSets[setIndex].codes});
    if (editor.showModal(hwnd()) == IDOK) ::modifySet(settings_, setIndex, editor.result());
    refillList();
    updateButtons();
}

void RulesPage::deleteSets() {
    const std::size_t n = selectedRows_.size();
    // The button is off for such a selection; a click that reaches the page anyway changes nothing.
    if (n < 1 || !canDeleteSets(selectedRows_, settings_.builtInSetCount)) return;
    const std::wstring question = L"Are you sure you want to delete " + std::to_wstring(n) + L" record(s)?";
    if (!confirm(hwnd(), question)) return;
    SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
    removeSets(settings_, selectedRows_);
    SendMessageW(list_.hwnd(), WM_SETREDRAW, TRUE, 0);
    // The remaining rows still carry indices from before the removal, so they must be rebuilt
    // before anything reads them.
    refillList();
    updateButtons();
}
