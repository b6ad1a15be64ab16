#include "app/shell/NavigationPanel.h"

#include <utility>
#include <vector>

#include "app/shell/AppMessages.h"

namespace {

struct NavigationItem {
    const wchar_t* text;
    int pageId;
};

std::vector<NavigationItem> itemsOf(int mode) {
    if (mode == NavigationPanel::kModeHelp) return {{L"Help", kPageHelp}, {L"About", kPageAbout}};
    // The start set names the rules page differently; the sets are otherwise the same.
    const wchar_t* rules =
        mode == NavigationPanel::kModeStart ? L"Password Generator Settings" : L"Password Generator Rules";
    return {{L"Settings", kPageSettings},
            {L"Password Keeper", kPageStoredPasswords},
            {rules, kPageRules},
            {L"Password Generator", kPagePasswordGenerator},
            {L"Random Number Generator", kPageNumberGenerator},
            {L"Import/Export", kPageImportExport}};
}

}  // namespace

void NavigationPanel::initialize(HWND mainWindow) {
    mainWindow_ = mainWindow;
    RECT client{};
    GetClientRect(hwnd(), &client);
    tree_ = CreateWindowExW(
        0, WC_TREEVIEWW, L"",
        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0,
        client.right, client.bottom, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNavigationTreeId)),
        GetModuleHandleW(nullptr), nullptr);
    rebuild(kModeStart);
}

void NavigationPanel::rebuild(int mode) {
    rebuilding_ = true;
    TreeView_DeleteAllItems(tree_);
    itemMap_.clear();
    for (const NavigationItem& entry : itemsOf(mode)) {
        TVINSERTSTRUCTW insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(entry.text);
        insert.item.lParam = entry.pageId;
        itemMap_[entry.pageId] = TreeView_InsertItem(tree_, &insert);
    }
    rebuilding_ = false;
    TreeView_SelectItem(tree_, TreeView_GetRoot(tree_));
    if (mode == kModeStoredPasswords) select(kPageStoredPasswords);
    if (mode == kModeTools) select(kPageSettings);
    navigationMode_ = mode;
}

void NavigationPanel::select(int pageId) {
    const auto found = itemMap_.find(pageId);
    if (found == itemMap_.end()) return;
    TreeView_EnsureVisible(tree_, found->second);
    TreeView_SelectItem(tree_, found->second);
}

int NavigationPanel::selectedPage() const {
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = TreeView_GetSelection(tree_);
    if (!item.hItem || !TreeView_GetItem(tree_, &item)) return kPageNone;
    return static_cast<int>(item.lParam);
}

LRESULT NavigationPanel::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom == tree_ &&
                (header->code == TVN_SELCHANGINGW || header->code == TVN_SELCHANGINGA)) {
                if (rebuilding_) return FALSE;
                const auto* change = reinterpret_cast<NMTREEVIEWW*>(lParam);
                return SendMessageW(mainWindow_, WM_PAGE_SWITCH, static_cast<WPARAM>(change->itemNew.lParam),
                                    0);
            }
            break;
        }
        case WM_SIZE: {
            const LRESULT result = defaultProcessing(message, wParam, lParam);
            fitTree();
            return result;
        }
        case WM_ERASEBKGND:
            return 0;  // the tree covers the panel
        default:
            break;
    }
    return defaultProcessing(message, wParam, lParam);
}

void NavigationPanel::fitTree() {
    if (!tree_) return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    MoveWindow(tree_, 0, 0, client.right, client.bottom, TRUE);
}
