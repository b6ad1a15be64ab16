#include "app/shell/MainWindow.h"

#include <algorithm>

#include "app/framework/Dpi.h"
#include "app/framework/MessageBoxes.h"
#include "app/generators/Clipboard.h"
#include "app/shell/AppMessages.h"
#include "app/system/HotKey.h"
#include "app/system/InstallationFolder.h"

namespace {
// In pixels at 100 %.
constexpr int kSplitterWidth = 3;
constexpr int kSplitterRangeMin = 190;
// The page a start shows; the only one created before the window appears.
constexpr int kFirstPage = kPageSettings;

// The work area of the monitor the rectangle is on, or nearest to.
RECT workAreaAt(const RECT& rect) {
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

RECT workAreaOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return workAreaAt(rect);
}

// The show commands that put the window on screen neither minimised nor maximised.
bool showsRestored(int command) {
    return command == SW_SHOWNORMAL || command == SW_SHOWNOACTIVATE || command == SW_SHOW ||
           command == SW_SHOWNA || command == SW_RESTORE || command == SW_SHOWDEFAULT;
}
}  // namespace

UINT MainWindow::showRequestMessage() {
    static const UINT message = RegisterWindowMessageW(L"QuillbrookTokenwerkShowMainWindow");
    return message;
}

MainWindow::MainWindow(Installation& installation, ClipboardClock clipboardClock)
    : installation_(installation),
      settings_(installation.settings()),
      presetsAndHistory_(
          installation, [this] { refreshPages(); }, clipboardClock),
      pages_(installation, *this, presetsAndHistory_) {}

MainWindow::~MainWindow() = default;

HWND MainWindow::createWindow() {
    return create(0, kTitle, WS_OVERLAPPEDWINDOW, RECT{0, 0, 0, 0}, nullptr, 0);
}

int MainWindow::initialize() {
    WindowPrompt prompt(hwnd());
    // The folder is this program's (its lock is held): the installation settles what a killed run
    // left half done, then reads settings.dat, preferences.ini and the list (an encrypted one stays
    // locked). What it cannot settle or read has been said, and stops the start as it stops the
    // command line tool: the program does not run on defaults its saves would put in a file's place.
    if (!installation_.open(prompt)) return 0;

    dpi_ = dpiOfWindow(hwnd());
    // The first start's window size is pixels at 100 %; a saved size is the user's own and stays.
    // The navigation panel's width is kept at 100 % (recordPlacement) and shown at this scale.
    if (installation_.files().settingsFileMissing) {
        settings_.windowWidth = scaledToDpi(settings_.windowWidth, dpi_);
        settings_.windowHeight = scaledToDpi(settings_.windowHeight, dpi_);
    }
    toolbar_.create(hwnd(), dpi_);
    pageHost_.create(hwnd());

    pages_.create(pageHost_.hwnd(), kFirstPage);

    // The hot key, the tray and the hook library wait until the window is painted (finishStart).
    SetTimer(hwnd(), kFinishStartTimer, 0, nullptr);
    toolbar_.showLockText(installation_.isLocked());
    // The pages were created before the lock state was known.
    updateUnlockControlsOfPages();
    if (!installation_.isLocked()) refreshPages();

    navigation_.create(0, L"", WS_CHILD | WS_VISIBLE, RECT{}, hwnd(), 0);
    navigation_.initialize(hwnd(), pages_.descriptors());
    const int panelWidth = std::max(scaledToDpi(settings_.leftPanelWidth, dpi_), narrowestPanel());
    splitter_.create(WS_CHILD | WS_VISIBLE, RECT{panelWidth, 0, panelWidth + splitterWidth(), 10}, hwnd(),
                     kSplitterBarId);
    splitter_.setOrientation(SplitterBar::kVertical);
    showPage(kFirstPage);
    SetFocus(navigation_.hwnd());

    placeAtStart();
    showAtStart();
    // Once more as shown, with the panes laid out: a saved size below the minimum (the first run's
    // default among them) would cut the page off.
    applyMinimumSize();
    starting_ = false;
    return 1;
}

// The saved place, made large enough for the page, never larger than the work area of its monitor,
// and moved inside it. Where the page's need is more than the work area, the window opens
// maximised (and the page scrolls) instead of going off the screen.
void MainWindow::placeAtStart() {
    // First the saved place itself, where the window's frame is measured.
    SetWindowPos(hwnd(), nullptr, settings_.windowLeft, settings_.windowTop, settings_.windowWidth,
                 settings_.windowHeight, SWP_NOZORDER);
    RECT place{};
    GetWindowRect(hwnd(), &place);
    const RECT work = workAreaAt(place);
    const SIZE room{work.right - work.left, work.bottom - work.top};
    const SIZE needed = neededWindowSize();
    const LONG width = std::min(std::max(place.right - place.left, needed.cx), room.cx);
    const LONG height = std::min(std::max(place.bottom - place.top, needed.cy), room.cy);
    const LONG left = std::max(work.left, std::min(place.left, work.right - width));
    const LONG top = std::max(work.top, std::min(place.top, work.bottom - height));
    SetWindowPos(hwnd(), nullptr, left, top, width, height, SWP_NOZORDER);
    if ((needed.cx > room.cx || needed.cy > room.cy) && showsRestored(settings_.windowShowCommand))
        settings_.windowShowCommand = SW_SHOWMAXIMIZED;
}

// The saved show command 0 starts the program in the notification area. Any other shows the window,
// but with protection on only by the tray's way in, which asks the access password first: a window
// left open at the last exit (or when the program was killed) is no way around it.
void MainWindow::showAtStart() {
    if (settings_.windowShowCommand == 0) return;
    if (settings_.protectWithPassword)
        openMainWindow();
    else
        ShowWindow(hwnd(), settings_.windowShowCommand);
}

// Once the window is painted (or, when it starts hidden, at once): nothing of it is drawn, and a
// start that shows the window draws it without waiting for them. An exit that came first has
// nothing to undo.
void MainWindow::finishStart() {
    KillTimer(hwnd(), kFinishStartTimer);
    if (!exiting_) startTrayAndHotKey();
}

// In this order: the hot key, the owner-drawn popup, the icon, its refresh timer, the hook library.
void MainWindow::startTrayAndHotKey() {
    registerHotKey(hwnd(), kGenerateHotKeyId, settings_.generateHotKey);
    trayMenu_.build();
    trayIcon_.add(hwnd());
    SetTimer(hwnd(), kRefreshTimer, kRefreshPeriod, nullptr);
    if (hookLibrary_.load(executableFolder())) hookLibrary_.setHook(hwnd());
}

LRESULT MainWindow::onTrayCallback(WPARAM iconId, LPARAM mouseMessage) {
    if (iconId != TrayIcon::kId) return 0;
    switch (mouseMessage) {
        case WM_LBUTTONDBLCLK:
            SetForegroundWindow(hwnd());
            onCommand(IDM_OPEN_MAIN_WINDOW);
            break;
        case WM_RBUTTONDOWN:
            trayMenu_.show(hwnd());
            break;
        default:
            break;
    }
    return 0;
}

Page* MainWindow::page(int pageId) {
    return pages_.page(pageId);
}

LRESULT MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAGE_SWITCH:
            // The navigation panel selects its first item as it fills at start, before the window
            // has a size: the start shows its first page itself and lays it out once shown.
            if (starting_) return 0;
            return switchPage(static_cast<int>(wParam));
        case WM_SPLITTER_MOVED:
            splitterMoved(static_cast<int>(lParam));
            return 0;
        case WM_SIZE:
            layout(LOWORD(lParam));
            break;
        case WM_GETMINMAXINFO:
            minimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_DPICHANGED:
            dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE && unappliedChangesCheck()) ShowWindow(hwnd(), SW_HIDE);
            if (onShowingSystemCommand(wParam)) return 0;
            break;
        case WM_WINDOWPOSCHANGING: {
            auto& position = *reinterpret_cast<WINDOWPOS*>(lParam);
            if ((position.flags & SWP_SHOWWINDOW) && holdBackUnaskedShow()) position.flags &= ~SWP_SHOWWINDOW;
            break;
        }
        case WM_STYLECHANGING: {
            // The visible style set from outside (SetWindowLong) is a show as well.
            auto& style = *reinterpret_cast<STYLESTRUCT*>(lParam);
            if (wParam == static_cast<WPARAM>(GWL_STYLE) && (style.styleNew & WS_VISIBLE) &&
                !(style.styleOld & WS_VISIBLE) && holdBackUnaskedShow())
                style.styleNew &= ~static_cast<DWORD>(WS_VISIBLE);
            break;
        }
        case WM_COMMAND:
            if (onCommand(LOWORD(wParam))) return 0;
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom == toolbar_.hwnd() && header->code == NM_CUSTOMDRAW)
                return toolbar_.onCustomDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(lParam));
            if (toolbar_.onTipRequest(*header)) return 0;
            break;
        }
        case WM_TRAY_CALLBACK:
            // The presets and the history as they are now.
            if (lParam == WM_RBUTTONDOWN) trayMenu_.setAdditions(trayAdditions());
            return onTrayCallback(wParam, lParam);
        case WM_HOTKEY:
            // Other ids (the Settings page may register some) do nothing here.
            if (wParam == kGenerateHotKeyId) pages_.passwordPage().generateForHotKey();
            return 0;
        case WM_TIMER:
            if (wParam == kRefreshTimer) trayIcon_.refresh();
            if (wParam == kFinishStartTimer) finishStart();
            break;
        case WM_MEASUREITEM:
            if (trayMenu_.measure(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_DRAWITEM:
            if (trayMenu_.draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_ENDSESSION: {
            const LRESULT result = defaultProcessing(message, wParam, lParam);
            exitProgram(false);
            return result;
        }
        case WM_DESTROY:
            // Also when the window goes without the exit sequence: nothing stays behind in the
            // notification area or holds the hot key.
            removeTray();
            releaseHotKeyAndHook();
            presetsAndHistory_.clearHistory();
            emptyClipboardAtExit();
            // The main window going away ends the message loop.
            PostQuitMessage(0);
            break;
        default:
            // Explorer restarted: the new notification area does not know the icon yet.
            if (message == taskbarCreated_ && taskbarCreated_ != 0 && !exiting_) trayIcon_.add(hwnd());
            // A second copy of the program was started.
            if (message == showRequest_ && showRequest_ != 0) {
                if (!exiting_) openMainWindow();
                return 0;
            }
            break;
    }
    return defaultProcessing(message, wParam, lParam);
}

LRESULT MainWindow::switchPage(int pageId) {
    if (pageId == kPageNone) return 1;
    requestedPage_ = pageId;
    if (!unappliedChangesCheck()) return 1;
    showPage(requestedPage_);
    applyMinimumSize();
    fitCurrentPage();
    updateSplitterRange();
    return 0;
}

// Shows the page in place of the current one and takes its measures; the caller lays it out.
void MainWindow::showPage(int pageId) {
    if (Page* shown = page(currentPage_)) ShowWindow(shown->hwnd(), SW_HIDE);
    if (Page* next = page(pageId)) {
        ShowWindow(next->hwnd(), SW_SHOWNOACTIVATE);
        const SIZE needed = next->neededSize();
        pageMinWidth_ = needed.cx;
        pageMinHeight_ = needed.cy;
    }
    currentPage_ = pageId;
}

// Moving the window onto its own rectangle applies the (new) minimum size and lays it out. A window
// that already has the room keeps its size, and nothing moves.
void MainWindow::applyMinimumSize() {
    if (IsIconic(hwnd())) return;
    RECT window{};
    GetWindowRect(hwnd(), &window);
    MINMAXINFO limits{};
    minimumSize(limits);
    if (window.right - window.left >= limits.ptMinTrackSize.x &&
        window.bottom - window.top >= limits.ptMinTrackSize.y)
        return;
    MoveWindow(hwnd(), window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
}

void MainWindow::layout(int clientWidth) {
    if (!IsWindow(toolbar_.hwnd()) || !splitter_.exists() || !navigation_.exists() || !pageHost_.exists())
        return;
    if (!IsWindowVisible(hwnd()) || IsIconic(hwnd())) return;
    MoveWindow(toolbar_.hwnd(), 0, 0, clientWidth, 0, TRUE);
    RECT client{}, bar{}, toolbarRect{};
    GetClientRect(hwnd(), &client);
    GetWindowRect(toolbar_.hwnd(), &toolbarRect);
    const int top = toolbarRect.bottom - toolbarRect.top;
    const int height = client.bottom - top;
    GetWindowRect(splitter_.hwnd(), &bar);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&bar), 2);
    const int x = bar.left > clientWidth - 6 ? clientWidth - 6 : bar.left;
    MoveWindow(navigation_.hwnd(), 0, top, x, height, TRUE);
    MoveWindow(splitter_.hwnd(), x, top, splitterWidth(), height, TRUE);
    InvalidateRect(splitter_.hwnd(), nullptr, TRUE);
    MoveWindow(pageHost_.hwnd(), x + splitterWidth(), top, clientWidth - x - splitterWidth(), height, TRUE);
    fitCurrentPage();
    updateSplitterRange();
}

// The page fills the host, or scrolls in it where the window is held to less than it needs.
void MainWindow::fitCurrentPage() {
    Page* shown = page(currentPage_);
    if (!shown || !pageHost_.exists()) return;
    pageHost_.fit(shown->hwnd(), {pageMinWidth_, pageMinHeight_});
}

void MainWindow::updateSplitterRange() {
    if (!splitter_.exists()) return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int minimum = std::max(scaledToDpi(kSplitterRangeMin, dpi_), narrowestPanel());
    const int maximum = client.right - pageMinWidth_ - splitterWidth();
    // A page that scrolls (the window held inside the work area) leaves the bar no room to move.
    splitter_.setRange(minimum, std::max({maximum, minimum, 5}));
}

// The navigation panel never cuts off an item of its trees.
int MainWindow::narrowestPanel() const {
    return navigation_.widestItem();
}

// Room for the page the window shows beside the navigation panel (as wide as the splitter bar puts
// it) and the bar, below the toolbar, and for the window's own frame and caption, so that nothing
// of the page is cut off.
SIZE MainWindow::neededWindowSize() const {
    RECT window{}, client{};
    GetWindowRect(hwnd(), &window);
    GetClientRect(hwnd(), &client);
    LONG width = pageMinWidth_ + (window.right - window.left) - client.right;
    if (splitter_.exists()) {
        RECT bar{};
        GetWindowRect(splitter_.hwnd(), &bar);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&bar), 2);
        width += bar.left + splitterWidth();
    }
    LONG height = pageMinHeight_ + (window.bottom - window.top) - client.bottom;
    if (toolbar_.hwnd() && IsWindow(toolbar_.hwnd())) {
        RECT bar{};
        GetWindowRect(toolbar_.hwnd(), &bar);
        height += bar.bottom - bar.top;
    }
    return {width, height};
}

// The room the page needs, as far as the monitor's work area has it: beyond that the page scrolls
// (PageHost), so the smallest window is never larger than the screen, maximised or not.
void MainWindow::minimumSize(MINMAXINFO& info) const {
    SIZE needed = neededWindowSize();
    const RECT work = workAreaOf(hwnd());
    const SIZE room{work.right - work.left, work.bottom - work.top};
    // A page that scrolls one way is given its scroll bar's room the other way, where there is
    // some, so that the bar alone does not make it scroll that way too. The system draws the bars
    // at the window's own scale.
    const bool narrow = needed.cx > room.cx, low = needed.cy > room.cy;
    const UINT barScale = dpiOfWindow(hwnd());
    if (narrow) needed.cy += GetSystemMetricsForDpi(SM_CYHSCROLL, barScale);
    if (low) needed.cx += GetSystemMetricsForDpi(SM_CXVSCROLL, barScale);
    info.ptMinTrackSize.x = std::min(needed.cx, room.cx);
    info.ptMinTrackSize.y = std::min(needed.cy, room.cy);
}

void MainWindow::splitterMoved(int distance) {
    RECT panel{}, host{};
    GetWindowRect(navigation_.hwnd(), &panel);
    GetWindowRect(pageHost_.hwnd(), &host);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&panel), 2);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&host), 2);
    panel.right += distance;
    host.left += distance;
    MoveWindow(navigation_.hwnd(), panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top,
               TRUE);
    MoveWindow(pageHost_.hwnd(), host.left, host.top, host.right - host.left, host.bottom - host.top, TRUE);
    fitCurrentPage();
    repaintPanes();
}

// Moving a pane copies its old pixels and repaints only what was newly uncovered of the pane
// itself: controls that the page had clipped before keep stale or blank parts until something
// else invalidates them. Both panes and everything inside them are drawn anew instead.
void MainWindow::repaintPanes() {
    constexpr UINT kEverything = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW;
    RedrawWindow(navigation_.hwnd(), nullptr, nullptr, kEverything);
    RedrawWindow(pageHost_.hwnd(), nullptr, nullptr, kEverything);
}

int MainWindow::splitterWidth() const {
    return scaledToDpi(kSplitterWidth, dpi_);
}

// The window moved to a monitor of another scale. The pages' templates were laid out anew by the
// dialog manager; the toolbar, the panes and the pages' measures follow here, the navigation panel
// keeps its share of the window, and the window takes the rectangle Windows suggests for the
// new scale.
void MainWindow::dpiChanged(UINT dpi, const RECT& suggested) {
    if (dpi == 0 || dpi == dpi_) return;
    const UINT old = dpi_;
    dpi_ = dpi;
    toolbar_.setScale(dpi_);
    if (splitter_.exists()) {
        RECT bar{};
        GetWindowRect(splitter_.hwnd(), &bar);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&bar), 2);
        const int left = std::max(rescaled(bar.left, old, dpi_), narrowestPanel());
        MoveWindow(splitter_.hwnd(), left, bar.top, splitterWidth(), bar.bottom - bar.top, FALSE);
    }
    for (const auto& [id, page] : pages_.byId()) page->dpiChanged(dpi_);
    if (Page* shown = page(currentPage_)) {
        const SIZE needed = shown->neededSize();
        pageMinWidth_ = needed.cx;
        pageMinHeight_ = needed.cy;
    }
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    applyMinimumSize();
    repaintPanes();
}
