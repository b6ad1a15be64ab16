#include "app/shell/NavigationPanel.h"

#include <algorithm>
#include <utility>

#include "app/shell/AppMessages.h"

namespace {

struct NavigationItem {
    const wchar_t* text;
    int pageId;
};

// The help set lists the help pages; the start, tools and stored passwords' sets the others, where
// the start set may name a page differently.
std::vector<NavigationItem> itemsOf(const std::vector<PageDescriptor>& pages, int mode) {
    // Every mode except help lists the Tools tree, so the start, tools and stored passwords modes
    // have the same items and differ in titles and in the page selected afterwards.
    const NavigationTree tree =
        mode == NavigationPanel::kModeHelp ? NavigationTree::Help : NavigationTree::Tools;
    std::vector<const PageDescriptor*> listed;
    for (const PageDescriptor& page : pages)
        if (page.tree == tree) listed.push_back(&page);
    // std::sort is not stable, so positions must differ within a tree for the order to be fixed.
    std::sort(listed.begin(), listed.end(),
              [](const PageDescriptor* a, const PageDescriptor* b) { return a->position < b->position; });
    std::vector<NavigationItem> items;
    for (const PageDescriptor* page : listed) {
        const bool startTitle = mode == NavigationPanel::kModeStart && page->startTitle;
        items.push_back({startTitle ? page->startTitle : page->title, page->id});
    }
    return items;
}

}  // namespace

void NavigationPanel::initialize(HWND mainWindow, std::vector<PageDescriptor> pages) {
    mainWindow_ = mainWindow;
    pages_ = std::move(pages);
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
    // Deleting and inserting items can move the selection; while this is set, onMessage lets such
    // changes pass without switching pages.
    rebuilding_ = true;
    TreeView_DeleteAllItems(tree_);
    itemMap_.clear();
    for (const NavigationItem& entry : itemsOf(pages_, mode)) {
        TVINSERTSTRUCTW insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(entry.text);
        insert.item.lParam = entry.pageId;
        itemMap_[entry.pageId] = TreeView_InsertItem(tree_, &insert);
    }
    rebuilding_ = false;
    // The flag is down again, so this selection does switch the page. The stored passwords and
    // tools modes then move on from the first item to their own page.
    TreeView_SelectItem(tree_, TreeView_GetRoot(tree_));
    if (mode == kModeStoredPasswords) select(kPageStoredPasswords);
    if (mode == kModeTools) select(kPageSettings);
    // Set last: while the switches above run, navigationMode() still returns the previous mode.
    navigationMode_ = mode;
}

void NavigationPanel::select(int pageId) {
    const auto found = itemMap_.find(pageId);
    // A page outside the set now listed has no item, and the selection stays.
    if (found == itemMap_.end()) return;
    TreeView_EnsureVisible(tree_, found->second);
    TreeView_SelectItem(tree_, found->second);
}

bool NavigationPanel::selectNeighbour(int step) {
    const HTREEITEM current = TreeView_GetSelection(tree_);
    std::vector<HTREEITEM> items;
    for (HTREEITEM item = TreeView_GetRoot(tree_); item; item = TreeView_GetNextSibling(tree_, item))
        items.push_back(item);
    const auto found = std::find(items.begin(), items.end(), current);
    if (items.size() < 2 || found == items.end()) return false;
    const auto count = static_cast<std::ptrdiff_t>(items.size());
    const std::ptrdiff_t next = ((found - items.begin()) + step % count + count) % count;
    TreeView_SelectItem(tree_, items[static_cast<std::size_t>(next)]);
    return TreeView_GetSelection(tree_) != current;
}

int NavigationPanel::widestItem() const {
    const HTREEITEM root = TreeView_GetRoot(tree_);
    RECT first{};
    if (!root || !TreeView_GetItemRect(tree_, root, &first, TRUE)) return 0;
    wchar_t rootText[128] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = root;
    item.pszText = rootText;
    item.cchTextMax = 128;
    TreeView_GetItem(tree_, &item);

    const HDC dc = GetDC(tree_);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tree_, WM_GETFONT, 0, 0)));
    const auto widthOf = [dc](const wchar_t* text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
        return static_cast<int>(size.cx);
    };
    int widest = 0;
    for (const PageDescriptor& page : pages_)
        for (const wchar_t* title : {page.title, page.startTitle})
            if (title) widest = std::max(widest, widthOf(title));
    // What an item adds around its text: its rectangle is wider than the root's text by as much.
    const int padding = (first.right - first.left) - widthOf(rootText);
    SelectObject(dc, old);
    ReleaseDC(tree_, dc);
    RECT window{}, client{};
    GetWindowRect(tree_, &window);
    GetClientRect(tree_, &client);
    const int frame = (window.right - window.left) - client.right;
    return first.left + widest + padding + frame;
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
                // The tree takes a nonzero result as a refusal and keeps its selection, so the
                // main window's answer is returned unchanged.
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
    // A size message can arrive before initialize has created the tree.
    if (!tree_) return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    MoveWindow(tree_, 0, 0, client.right, client.bottom, TRUE);
}
