// The main window's keys: F6 between the navigation tree and the page, Ctrl+Tab between pages, and
// the toolbar's shortcuts. They are taken in the message loop, before the page's dialog navigation
// sees them, since they go to whichever control has the focus.
#include "app/shell/AppMessages.h"
#include "app/shell/MainWindow.h"

namespace {

bool isDown(int key) {
    return GetKeyState(key) < 0;
}

bool isShownAndEnabled(HWND control) {
    return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

}  // namespace

bool MainWindow::takeShortcutKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || !exists() || !IsWindowVisible(hwnd())) return false;
    // A key for another top-level window (a dialog, a message box) is that window's own.
    if (!message.hwnd || GetAncestor(message.hwnd, GA_ROOT) != hwnd()) return false;
    const bool control = isDown(VK_CONTROL), shift = isDown(VK_SHIFT);
    if (isDown(VK_MENU)) return false;
    const auto command = [this](int id) {
        SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return true;
    };
    switch (message.wParam) {
        case VK_F6:
            if (control) return false;
            switchFocusBetweenPanes();
            return true;
        case VK_TAB:
            if (control) {
                goToNeighbourPage(shift ? -1 : 1);
                return true;
            }
            // From the tree, Tab goes into the page; inside the page the page's own order applies.
            if (GetFocus() != navigation_.tree()) return false;
            focusPage(shift);
            return true;
        case 'S':
            return control && !shift && command(IDM_TOOLBAR_SAVE);
        case 'L':
            return control && !shift && command(IDM_TOOLBAR_LOCK);
        case VK_F1:
            return !control && !shift && command(IDM_TOOLBAR_HELP);
        default:
            return false;
    }
}

bool MainWindow::focusIsInPage() const {
    const HWND focus = GetFocus();
    return focus && IsChild(pageHost_.hwnd(), focus);
}

void MainWindow::switchFocusBetweenPanes() {
    if (focusIsInPage()) {
        lastPageFocus_ = GetFocus();
        SetFocus(navigation_.tree());
    } else {
        focusPage(false);
    }
}

// The control that last had the focus on the shown page, else its first (or last) tab stop.
void MainWindow::focusPage(bool last) {
    Page* shown = page(currentPage_);
    if (!shown || !shown->exists()) return;
    HWND target = nullptr;
    if (!last && IsChild(shown->hwnd(), lastPageFocus_) && isShownAndEnabled(lastPageFocus_))
        target = lastPageFocus_;
    if (!target) {
        const HWND first = GetNextDlgTabItem(shown->hwnd(), nullptr, FALSE);
        target = last && first ? GetNextDlgTabItem(shown->hwnd(), first, TRUE) : first;
    }
    if (!isShownAndEnabled(target)) return;
    // As the dialog manager moves the focus: an edit box's text is selected, the default button follows.
    SendMessageW(shown->hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

// The next or previous item of the navigation tree, round at the ends; a focus that was on the page
// moves to the new page.
void MainWindow::goToNeighbourPage(int step) {
    const bool wasInPage = focusIsInPage();
    if (!navigation_.selectNeighbour(step)) return;
    lastPageFocus_ = nullptr;
    if (wasInPage)
        focusPage(false);
    else
        SetFocus(navigation_.tree());
}
