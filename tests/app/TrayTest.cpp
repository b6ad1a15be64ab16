// The notification-area icon, its owner-drawn popup, the generate hot key and the hook library,
// driven through the main window's real messages and ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "app/shell/Application.h"
#include "app/shell/HookLibrary.h"
#include "app/shell/HotKey.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"

namespace {

// The shell tells icons apart by owner window and id together, so the helpers below reach the
// program's icon only with this id and the main window's handle.
constexpr UINT kIconId = 150;
constexpr int kPasswordEdit = IDC_ENTER_PASSWORD_EDIT;

// Wine on a bare virtual display may have no notification area; the program must run without one.
bool notificationAreaExists() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

// The request names the icon but leaves uFlags at zero, so NIM_MODIFY changes nothing and simply
// succeeds or fails by whether the icon exists. NIM_DELETE with the same data really removes it.
bool notifyIcon(DWORD action, HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = kIconId;
    return Shell_NotifyIconW(action, &data) != FALSE;
}
bool iconShown(HWND owner) {
    return notifyIcon(NIM_MODIFY, owner);
}

// True when no one holds the combination: a probe registers it for this thread and lets it go.
bool hotKeyFree(const HotKeyCombination& combination) {
    constexpr int kProbeId = 0x7000;
    // The null window ties the probe to the calling thread. Registration fails as soon as the
    // combination is held elsewhere, also by a window of this same thread, which is how the tests
    // see the program's own hot key.
    if (!RegisterHotKey(nullptr, kProbeId, combination.modifiers, combination.virtualKey)) return false;
    // Without this the probe itself would hold the combination, and the next call would report it
    // as taken.
    UnregisterHotKey(nullptr, kProbeId);
    return true;
}

// Shift+Control+Alt+F12, as settings.dat stores it: the key in the high word, the hot-key
// control's flags below.
constexpr std::int32_t kStoredHotKey = (VK_F12 << 16) | HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT;

// What the menu reports for one position. The record is the raw pointer stored as the item's data
// and belongs to the TrayMenu, so a PopupItem must not be used after the popup's records are
// freed.
struct PopupItem {
    UINT id;
    UINT type;
    UINT state;
    const MenuItemData* record;
};

// Reads the items by position, because the title strip and the separators share id 0 and a lookup
// by id could not tell them apart.
std::vector<PopupItem> popupItems(HMENU popup) {
    std::vector<PopupItem> items;
    for (int position = 0; position < GetMenuItemCount(popup); ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
        GetMenuItemInfoW(popup, position, TRUE, &info);
        items.push_back(
            {info.wID, info.fType, info.fState, reinterpret_cast<const MenuItemData*>(info.dwItemData)});
    }
    return items;
}

// Plays the menu's part in WM_MEASUREITEM: width and height go in as 0, the window fills them in,
// and a TRUE answer shows that it recognised the record.
MEASUREITEMSTRUCT measured(HWND window, const PopupItem& item) {
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, reinterpret_cast<ULONG_PTR>(item.record)};
    EXPECT_TRUE(SendMessageW(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
    return measure;
}

// Works out the expected text width separately from the program, in the stock font on the screen's
// device context. An empty string gives 0, so the minimum width decides for separators.
int deviceDefaultTextWidth(const std::wstring& text) {
    const WindowDc screen(nullptr);
    const ScopedSelect font(screen.get(), GetStockObject(DEVICE_DEFAULT_FONT));
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The largest difference in a single channel, not a sum. RGB(33, 30, 138) against kDarkBlue gives
// max(3, 0, 2) = 3 and so passes the tolerance of 4 that the gradient checks use.
int colourDistance(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

// The two ends of the gradient, shared by the title strip (left to right) and the band (top to
// bottom).
constexpr COLORREF kDarkBlue = RGB(30, 30, 136);
constexpr COLORREF kLightBlue = RGB(129, 129, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kUntouched = RGB(255, 0, 255);  // what the canvas holds where nothing was drawn

// A 32-bit bitmap to draw the popup's items on, as the menu's own device context would get them.
class Canvas {
  public:
    // A new memory context holds a one-pixel monochrome bitmap, so a 32-bit one has to be selected
    // before anything is drawn. At that depth colours are kept exactly, which lets the tests
    // compare pixels with ==. Everything starts as kUntouched, so that pixels left alone can be
    // recognised afterwards.
    Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_.reset(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        previous_ = SelectObject(dc_, bitmap_.get());
        const BrushHandle background(CreateSolidBrush(kUntouched));
        const RECT all{0, 0, width, height};
        FillRect(dc_, &all, background.get());
    }
    // A bitmap cannot be deleted while a device context holds it. The old one is put back and the
    // context deleted here; bitmap_ is destroyed after this body, when nothing holds it any more.
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    // A copy would delete the same device context a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    // GetPixel answers CLR_INVALID outside the bitmap. Rectangles passed to count must stay inside
    // it, or a "not the menu colour" test would count points that do not exist.
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
    // Pixels of `rect` for which `test` holds.
    template <typename Test>
    int count(const RECT& rect, Test test) const {
        // Right and bottom are exclusive, as usual for a RECT: {0, 0, 3, 2} visits six pixels.
        int found = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) found += test(at(x, y)) ? 1 : 0;
        return found;
    }
    int countColour(const RECT& rect, COLORREF colour) const {
        return count(rect, [colour](COLORREF pixel) { return pixel == colour; });
    }
    // Both canvases must cover the rectangle; the first differing pixel ends the comparison.
    bool sameAs(const Canvas& other, const RECT& rect) const {
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (at(x, y) != other.at(x, y)) return false;
        return true;
    }

  private:
    HDC dc_;
    BitmapHandle bitmap_;
    HGDIOBJ previous_ = nullptr;
};

// Wine's menu colour is white, like the frame of a hovered command and the separators' light
// line. The drawing tests give the popup a grey one so that those can be told apart.
constexpr COLORREF kGreyMenu = RGB(212, 208, 200);
// Replaces the menu colour alone. The other indexes still come from the system, so the drawing
// tests can compare those pixels with GetSysColor directly.
COLORREF colourWithGreyMenu(int index) {
    return index == COLOR_MENU ? kGreyMenu : GetSysColor(index);
}

// The popup laid out as the menu lays it out: items stacked, all as wide as the widest.
struct PopupLayout {
    std::vector<PopupItem> items;
    // Runs parallel to items: rects[i] is the place of items[i].
    std::vector<RECT> rects;
    int width = 0;
    int height = 0;
};

// Takes two passes, because the width of the widest item must be known before the first rectangle
// is built. Heights add up from the top: the title takes 0 to 25, the first command 25 to 45, the
// separator after it 45 to 51.
PopupLayout layOut(HWND window, HMENU popup) {
    PopupLayout layout;
    layout.items = popupItems(popup);
    std::vector<MEASUREITEMSTRUCT> sizes;
    for (const PopupItem& item : layout.items) {
        sizes.push_back(measured(window, item));
        layout.width = std::max<int>(layout.width, static_cast<int>(sizes.back().itemWidth));
    }
    for (const MEASUREITEMSTRUCT& size : sizes) {
        layout.rects.push_back(
            RECT{0, layout.height, layout.width, layout.height + static_cast<int>(size.itemHeight)});
        layout.height += static_cast<int>(size.itemHeight);
    }
    return layout;
}

// Plays the menu's part in WM_DRAWITEM. For menus the window field carries the menu handle, hence
// the cast of popup. `action` tells a full drawing from a change of selection, and `state` is the
// state the item has from then on.
void drawItem(HWND window, HMENU popup, const PopupLayout& layout, size_t index, HDC dc, UINT action,
              UINT state) {
    const PopupItem& item = layout.items[index];
    DRAWITEMSTRUCT draw{ODT_MENU,
                        0,
                        item.id,
                        action,
                        state,
                        reinterpret_cast<HWND>(popup),
                        dc,
                        layout.rects[index],
                        reinterpret_cast<ULONG_PTR>(item.record)};
    EXPECT_TRUE(SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)));
}

// Watches for the popup menu this thread opens (window class #32768) and acts on it from inside
// the menu's own message loop: `step` runs once per tick with the popup window, and returns false
// when it is done, which closes the menu.
class WhenMenuOpens {
  public:
    // The timer has no window, so its ticks arrive through the thread's message queue and are
    // dispatched by the menu's modal loop too. Such a timer gets its id from the system, and that
    // returned id is what KillTimer needs. current() is set first so that a tick finds its object.
    explicit WhenMenuOpens(std::function<bool(HWND)> step) : step_(std::move(step)) {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 50, &WhenMenuOpens::poll);
    }
    // A tick already in the queue can still be dispatched after KillTimer. Clearing current()
    // makes poll return at once instead of calling into a destroyed object.
    ~WhenMenuOpens() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    WhenMenuOpens(const WhenMenuOpens&) = delete;
    WhenMenuOpens& operator=(const WhenMenuOpens&) = delete;

    // Counts openings rather than ticks: a popup that stays up for five ticks counts once.
    int timesSeen = 0;

  private:
    // A timer procedure gets no pointer of the caller's, so the active watcher is kept in a
    // static. That allows one watcher at a time: a second would replace the first, and either
    // destructor would clear the pointer.
    static WhenMenuOpens*& current() {
        static WhenMenuOpens* active = nullptr;
        return active;
    }
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        WhenMenuOpens* self = current();
        if (!self) return;
        // The search covers the whole desktop, so a menu of another program could turn up. The
        // thread check below drops it, and a hidden menu window counts as closed.
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu || !IsWindowVisible(menu) ||
            GetWindowThreadProcessId(menu, nullptr) != GetCurrentThreadId()) {
            // Forgetting the handle lets the next opening count again even when the system shows
            // the same menu window once more.
            self->open_ = nullptr;
            return;
        }
        if (menu != self->open_) ++self->timesSeen;
        self->open_ = menu;
        // EndMenu ends the menu loop of this thread. The SendMessage that opened the popup can
        // then return to the test.
        if (!self->step_(menu)) EndMenu();
    }

    std::function<bool(HWND)> step_;
    UINT_PTR timer_ = 0;
    HWND open_ = nullptr;
};

// Under Wine without a window manager, the notification area's stand-alone window is hidden when
// its last icon goes, and Wine then waits two seconds for a window manager that is not there. One
// icon kept for the whole run keeps that window up, so every main window's icon goes at once.
class PlaceholderTrayIcon : public testing::Environment {
  public:
    // gtest runs this before the first test. The message-only window exists just to own the icon.
    void SetUp() override {
        owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        NOTIFYICONDATAW data = iconData();
        data.uFlags = NIF_ICON;
        data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        // The result is not checked: where there is no notification area the call fails and the
        // run goes on without the placeholder.
        Shell_NotifyIconW(NIM_ADD, &data);
    }
    // The icon is deleted while its owner still exists, since the owner's handle is half of its
    // identity.
    void TearDown() override {
        NOTIFYICONDATAW data = iconData();
        Shell_NotifyIconW(NIM_DELETE, &data);
        DestroyWindow(owner_);
    }

  private:
    // Adding and deleting must name the same window and id, so both start from this data.
    NOTIFYICONDATAW iconData() const {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = owner_;
        data.uID = 1;
        return data;
    }
    HWND owner_ = nullptr;
};
// Runs during static initialisation, before the tests start. gtest takes ownership of the object,
// so nothing here deletes it.
[[maybe_unused]] testing::Environment* const placeholderTrayIcon =
    testing::AddGlobalTestEnvironment(new PlaceholderTrayIcon);

// Empties the window's queue, removing messages without dispatching them, and reports whether a
// WM_NULL was among them. Whatever else was waiting is lost, so call it when nothing pending is
// needed any more.
bool takeWmNull(HWND window) {
    MSG message{};
    bool found = false;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) found = found || message.message == WM_NULL;
    return found;
}

// A job counts as over when it is neither running nor requested and its progress window is gone;
// any one of these alone would not be enough to go by.
bool noJob(const ProgramWindow& program) {
    return program.settings().runningJob == 0 && program.settings().requestedJob == 0 &&
           !program.window->pages().passwordPage().progressWindow();
}

// Lets a started job run to its end (it ends on its own; the bound only keeps a broken job from
// hanging the suite).
void waitForJob(const ProgramWindow& program) {
    // noJob is just as true before a job has begun as after it has ended, so messages are pumped
    // once before the first check.
    pumpMessages(20);
    for (int round = 0; round < 3000 && !noJob(program); ++round) pumpMessages(10);
    // A failed ASSERT in a helper returns from the helper alone. The calling test is marked as
    // failed but carries on with its next line.
    ASSERT_TRUE(noJob(program)) << "the job did not end";
}

}  // namespace

// ---- The popup -------------------------------------------------------------------------------

TEST(TrayMenu, EveryItemIsOwnerDrawnWithARecordReadFromTheMenuResource) {
    // Checks the menu items against the records behind them, position by position. In the table
    // the title strip and the separators both have command 0; what sets the title apart is being
    // first.
    ProgramWindow program;
    MainWindow& window = program.start();
    struct Expected {
        UINT command;
        const wchar_t* text;
        int picture;
    };
    const Expected expected[] = {
        {0, L"", 0},  // the title strip
        {IDM_OPEN_MAIN_WINDOW, L"Open Main Window", IDB_MENU_OPEN},
        {0, L"", 0},
        {IDM_LOCK_UNLOCK, L"Lock/Unlock", IDB_MENU_LOCK},
        {0, L"", 0},
        {IDM_GENERATE_AND_COPY, L"Generate and Copy", IDB_MENU_GENERATE},
        {0, L"", 0},
        {IDM_ABOUT, L"About", IDB_MENU_ABOUT},
        {IDM_HELP, L"Help", IDB_MENU_HELP},
        {IDM_EXIT, L"Exit", IDB_MENU_EXIT},
    };
    const auto items = popupItems(window.trayMenu().popup());
    // The sizes are asserted rather than expected, because the loop below indexes all three lists
    // with the same i.
    ASSERT_EQ(items.size(), std::size(expected));
    ASSERT_EQ(window.trayMenu().records().size(), items.size()) << "one record per item, all in the one list";
    for (size_t i = 0; i < items.size(); ++i) {
        const PopupItem& item = items[i];
        SCOPED_TRACE(i);
        // Compares addresses, not contents: the menu holds a raw pointer to the record, so a
        // record must stay where it is for as long as its item exists.
        ASSERT_EQ(item.record, window.trayMenu().records()[i].get());
        const bool title = i == 0;
        const bool separator = !title && expected[i].command == 0;
        EXPECT_TRUE(item.type & MFT_OWNERDRAW);
        EXPECT_EQ((item.type & MFT_SEPARATOR) != 0, separator);
        EXPECT_EQ(item.id, expected[i].command);
        EXPECT_EQ(item.record->isTitle, title);
        EXPECT_EQ(item.record->isSeparator, separator);
        EXPECT_EQ(item.record->text, expected[i].text);
        EXPECT_EQ(item.record->hasPicture, expected[i].command != 0);
        EXPECT_EQ(item.record->pictureId, expected[i].picture);
        if (!title && !separator) {
            EXPECT_EQ(item.state & (MFS_DISABLED | MFS_GRAYED), 0u) << "every command is enabled";
        }
    }
    EXPECT_TRUE(items[0].state & MFS_DISABLED) << "the title strip cannot be chosen";
}

TEST(TrayMenu, ItemsMeasureTwentyFivePixelsForTheTitleTwentyForCommandsSixForSeparators) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // With a check mark 13 pixels wide the picture column is 20.
    const int pictureColumn = GetSystemMetrics(SM_CXMENUCHECK) + 7;
    EXPECT_EQ(window.trayMenu().metrics().pictureColumnWidth, pictureColumn);
    int below = 0;
    for (const PopupItem& item : popupItems(window.trayMenu().popup())) {
        SCOPED_TRACE(item.record->text);
        const MEASUREITEMSTRUCT size = measured(window.hwnd(), item);
        const UINT height = item.record->isTitle ? 25 : item.record->isSeparator ? 6 : 20;
        EXPECT_EQ(size.itemHeight, height);
        // The 25 is the band at the left. With a picture column of 20, a text of 60 pixels is
        // raised to the minimum and gives 20 + 25 + 100 = 145, while one of 130 gives 175.
        EXPECT_EQ(static_cast<int>(size.itemWidth),
                  pictureColumn + 25 + std::max(100, deviceDefaultTextWidth(item.record->text)));
        if (!item.record->isTitle) below += static_cast<int>(size.itemHeight);
    }
    EXPECT_EQ(below, 138) << "six commands of 20 and three separators of 6";
    // 25 + 138 = 163, the full height of the popup that the drawing tests rely on.
    EXPECT_EQ(25 + below, window.trayMenu().metrics().bandBottom)
        << "the band runs to the bottom of the popup";

    // The item data 0x1234 points to no record. A handler that read through it before matching it
    // with its own records would fault here instead of answering FALSE.
    MEASUREITEMSTRUCT foreign{ODT_MENU, 0, 77, 0, 0, 0x1234};
    EXPECT_FALSE(SendMessageW(window.hwnd(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&foreign)));
    EXPECT_EQ(foreign.itemHeight, 0u) << "an item that is not the popup's is left alone";
}

TEST(TrayMenu, ThePopupDrawsTheTitleStripTheBandSeparatorsAndPictures) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // Has to come before the first drawing, since the checks below look for the grey in the
    // pixels.
    window.trayMenu().useSystemColours(colourWithGreyMenu);
    const HMENU popup = window.trayMenu().popup();
    const PopupLayout layout = layOut(window.hwnd(), popup);
    // The fixed rows used below, such as 162 for the last one, hold only for this height, so the
    // test stops here if it differs.
    ASSERT_EQ(layout.height, 163);
    Canvas canvas(layout.width, layout.height);
    // The title gets ODS_DISABLED because its menu item is disabled; the commands and separators
    // are drawn in their normal state.
    for (size_t i = 0; i < layout.items.size(); ++i)
        drawItem(window.hwnd(), popup, layout, i, canvas.dc(), ODA_DRAWENTIRE, i == 0 ? ODS_DISABLED : 0);
    const int right = layout.width;
    const COLORREF menu = kGreyMenu;

    // Title strip: a dark frame, a gradient from dark at the left to light at the right, the name in white.
    for (const POINT corner : {POINT{0, 0}, POINT{right - 1, 0}, POINT{0, 24}, POINT{right - 1, 24}})
        EXPECT_EQ(canvas.at(corner.x, corner.y), kDarkBlue);
    // Row 3 is inside the frame, and one pixel in from the side the gradient has already moved
    // slightly from its end colour. That is why a distance of up to 4 is accepted.
    EXPECT_LE(colourDistance(canvas.at(1, 3), kDarkBlue), 4);
    EXPECT_LE(colourDistance(canvas.at(right - 2, 3), kLightBlue), 4);
    // White pixels in both halves show the centring: text pushed to one side would leave the other
    // half without them.
    EXPECT_GT(canvas.countColour(RECT{1, 1, right / 2, 24}, kWhite), 10);
    EXPECT_GT(canvas.countColour(RECT{right / 2, 1, right - 1, 24}, kWhite), 10) << "the name is centred";

    // Band: from dark at the top of the commands to light at the bottom of the popup.
    EXPECT_LE(colourDistance(canvas.at(24, 25), kDarkBlue), 4);
    // Column 24 is the last of the band's 25 columns and row 162 the last of the popup.
    EXPECT_LE(colourDistance(canvas.at(24, 162), kLightBlue), 4);
    // Blue climbs from 136 to 255, 119 steps spread over 137 rows, so some neighbouring rows are
    // equal. The check is therefore "not darker" rather than "lighter".
    for (int y = 26; y < 163; ++y)
        EXPECT_GE(GetBValue(canvas.at(24, y)), GetBValue(canvas.at(24, y - 1))) << y;
    // The maker's name, white and turned upright: it is taller than it is wide.
    int top = 163, bottom = 0, leftmost = 25, rightmost = 0;
    // The bounds start the wrong way round (top 163, bottom 0). If no white pixel is found they
    // stay so, and the assertion after the loop fails.
    for (int y = 25; y < 163; ++y)
        for (int x = 0; x < 25; ++x)
            if (canvas.at(x, y) == kWhite) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
            }
    ASSERT_LT(top, bottom) << "no name on the band";
    // A name 80 pixels tall and 12 wide passes, 80 against 24; the same name lying flat would not.
    EXPECT_GT(bottom - top, 2 * (rightmost - leftmost));

    // Separators: a dark and a light line from 28 to 2 pixels short of the right edge.
    for (size_t i : {2u, 4u, 6u}) {
        const RECT& item = layout.rects[i];
        // The first separator covers rows 45 to 51, so its middle is 45 + 3 = 48: the dark line is
        // on row 48 and the light one on row 49.
        const int middle = item.top + (item.bottom - item.top) / 2;
        EXPECT_EQ(canvas.at(28, middle), GetSysColor(COLOR_3DDKSHADOW)) << i;
        // The line's right end is exclusive: right - 3 is its last pixel, and right - 2 already
        // shows the menu colour again.
        EXPECT_EQ(canvas.at(right - 3, middle), GetSysColor(COLOR_3DDKSHADOW)) << i;
        EXPECT_EQ(canvas.at(28, middle + 1), GetSysColor(COLOR_3DHILIGHT)) << i;
        EXPECT_EQ(canvas.at(27, middle), menu) << i;
        EXPECT_EQ(canvas.at(right - 2, middle), menu) << i;
        EXPECT_EQ(canvas.at(40, item.top), menu) << i;
    }

    // Commands: menu colour, the text, the picture with its black background left out.
    const int column = window.trayMenu().metrics().pictureColumnWidth;
    for (size_t i : {1u, 3u, 5u, 7u, 8u, 9u}) {
        const RECT& item = layout.rects[i];
        SCOPED_TRACE(layout.items[i].record->text);
        // A spot near the right end and above the text, where just the item's background can show.
        EXPECT_EQ(canvas.at(right - 2, item.top + 2), menu);
        EXPECT_GT(
            canvas.countColour(RECT{30 + column, item.top, right, item.bottom}, GetSysColor(COLOR_MENUTEXT)),
            5);
        // The picture cell starts at 26, since the band takes columns 0 to 24 and column 25 stays
        // empty.
        const RECT picture{26, item.top, 26 + column, item.top + 20};
        EXPECT_EQ(canvas.countColour(picture, RGB(0, 0, 0)), 0) << "black is transparent";
        EXPECT_GT(canvas.count(picture, [&](COLORREF pixel) { return pixel != menu; }), 20)
            << "a picture is drawn";
    }
    // Row 40 lies within the first command, rows 25 to 45, so the colour shows that neither the
    // item nor the band reaches into column 25.
    EXPECT_EQ(canvas.at(25, 40), kUntouched) << "nothing is drawn between the band and the items";
}

TEST(TrayMenu, AHoveredCommandIsHighlightedWithARaisedPictureAndRestoredWhenLeft) {
    ProgramWindow program;
    MainWindow& window = program.start();
    window.trayMenu().useSystemColours(colourWithGreyMenu);
    const HMENU popup = window.trayMenu().popup();
    const PopupLayout layout = layOut(window.hwnd(), popup);
    const size_t open = 1;
    const RECT& item = layout.rects[open];
    const int column = window.trayMenu().metrics().pictureColumnWidth;
    const RECT itemArea{26, item.top, layout.width, item.bottom};
    const RECT cell{26, item.top, 25 + column, item.bottom};
    // Counts what differs from the menu colour along the cell's bottom row and right column, where
    // a raised edge shows. Pixels of the picture itself may fall there too, so the count is
    // compared with that of the plain item rather than with zero.
    auto cellEdges = [&](const Canvas& canvas) {
        const auto notMenu = [](COLORREF pixel) { return pixel != kGreyMenu; };
        return canvas.count(RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, notMenu) +
               canvas.count(RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, notMenu);
    };

    // The reference: the same item drawn once and never hovered.
    Canvas plain(layout.width, layout.height);
    drawItem(window.hwnd(), popup, layout, open, plain.dc(), ODA_DRAWENTIRE, 0);

    Canvas hovered(layout.width, layout.height);
    drawItem(window.hwnd(), popup, layout, open, hovered.dc(), ODA_DRAWENTIRE, 0);
    // Drawn over the normal item on the same canvas, as happens when the selection moves onto it
    // in an open menu.
    drawItem(window.hwnd(), popup, layout, open, hovered.dc(), ODA_SELECT, ODS_SELECTED);
    const RECT textArea{26 + column, item.top, layout.width, item.bottom};
    EXPECT_EQ(hovered.at(textArea.left, item.top + 10), kWhite) << "a white frame right of the picture";
    EXPECT_EQ(hovered.at(textArea.right - 1, item.top), kWhite);
    EXPECT_EQ(hovered.at(textArea.right - 3, item.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    // The rectangle is one pixel smaller at the top, right and bottom to leave out the white
    // frame, because the system's highlighted text colour may be white as well.
    EXPECT_GT(hovered.countColour(RECT{30 + column, item.top + 1, layout.width - 1, item.bottom - 1},
                                  GetSysColor(COLOR_HIGHLIGHTTEXT)),
              5);
    EXPECT_GT(cellEdges(hovered), cellEdges(plain) + 10) << "the picture cell stands out";

    // ODA_SELECT without ODS_SELECTED means the selection has left. The redraw has to cover the
    // frame, the highlight and the raised edge, as the comparison below allows no pixel to differ.
    drawItem(window.hwnd(), popup, layout, open, hovered.dc(), ODA_SELECT, 0);
    EXPECT_TRUE(hovered.sameAs(plain, itemArea)) << "moving off restores the item";

    Canvas greyed(layout.width, layout.height);
    drawItem(window.hwnd(), popup, layout, open, greyed.dc(), ODA_DRAWENTIRE, ODS_GRAYED);
    const RECT textBox{30 + column, item.top, layout.width, item.bottom};
    EXPECT_GT(greyed.countColour(textBox, GetSysColor(COLOR_GRAYTEXT)), 5);
    EXPECT_EQ(greyed.countColour(textBox, GetSysColor(COLOR_MENUTEXT)), 0);
}

TEST(TrayMenu, PopupFlagsAndPictures) {
    // Both cases put the popup above the given point. `true` also puts it to the left of that
    // point; `false` keeps the default left alignment and adds the animation flags.
    EXPECT_EQ(TrayMenu::popupFlags(true), static_cast<UINT>(TPM_RIGHTALIGN | TPM_BOTTOMALIGN));
    EXPECT_EQ(TrayMenu::popupFlags(false),
              static_cast<UINT>(TPM_BOTTOMALIGN | TPM_HORNEGANIMATION | TPM_VERNEGANIMATION));
    // Plain numbers instead of the resource names, so a renumbered id shows up here. The last two
    // commands, 0 and 307, have no picture and map to 0.
    const std::pair<int, int> pictures[] = {{306, 90}, {64, 92},  {102, 104}, {300, 87},
                                            {301, 89}, {303, 88}, {0, 0},     {307, 0}};
    for (const auto& [command, picture] : pictures)
        EXPECT_EQ(TrayMenu::pictureFor(command), picture) << command;
}

// ---- The icon ---------------------------------------------------------------------------------

TEST(TrayIcon, AddAndRefreshHandTheNotificationAreaIconTipAndCallback) {
    // The icon object is built without a main window, and just the data it would hand to the shell
    // is examined.
    TrayIcon icon;
    EXPECT_EQ(TrayIcon::iconResource(true), 68);
    EXPECT_EQ(TrayIcon::iconResource(false), 203);
    ASSERT_NE(icon.icon(), nullptr) << "icon 68 comes from the resources";
    const NOTIFYICONDATAW added = icon.addData();
    EXPECT_EQ(added.uID, kIconId);
    // The tip is not part of the first call; it comes with the refresh data below.
    EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_EQ(added.uCallbackMessage, 10001u);
    EXPECT_EQ(added.hIcon, icon.icon());
    const NOTIFYICONDATAW refreshed = icon.refreshData();
    EXPECT_EQ(refreshed.uID, kIconId);
    // The callback message is not repeated. A modify leaves fields without their flag as they
    // were, so the one given when the icon was added stays in force.
    EXPECT_EQ(refreshed.uFlags, static_cast<UINT>(NIF_ICON | NIF_TIP));
    EXPECT_EQ(refreshed.hIcon, icon.icon());
    EXPECT_STREQ(refreshed.szTip, L"Quillbrook Tokenwerk \n");
}

TEST(TrayIcon, TheProgramShowsItsIconAndTakesItAwayOnExit) {
    ProgramWindow program;
    // The hot key is put into the settings before the window starts, because it is registered on
    // the way up.
    program.prepare([](AppSettings& s) { s.generateHotKey = kStoredHotKey; });
    MainWindow& window = program.start();
    const HWND hwnd = window.hwnd();
    // KillTimer succeeds only if the timer exists, which makes it a probe. The next line sets the
    // timer again so that the rest of the test runs under normal conditions.
    EXPECT_TRUE(KillTimer(hwnd, MainWindow::kRefreshTimer)) << "timer 1 refreshes the icon";
    SetTimer(hwnd, MainWindow::kRefreshTimer, MainWindow::kRefreshPeriod, nullptr);
    const bool withTray = notificationAreaExists();
    if (withTray) {
        EXPECT_TRUE(iconShown(hwnd));
    }
    EXPECT_FALSE(hotKeyFree(hotKeyCombination(kStoredHotKey))) << "the program holds its hot key";

    // The exit sequence lets go of the icon, the hot key and the popup before it destroys the
    // window (whose own WM_DESTROY would hide a sequence that forgot them): look as WM_DESTROY
    // arrives. A failed save answered Yes to "Exit anyway?" goes the same way.
    struct AtDestroy {
        HWND hwnd;
        MainWindow* window;
        int seen = 0;
        bool iconGone = false, hotKeyGone = false, recordsGone = false;
        // A hook procedure gets no pointer of the caller's either, so the object is reached
        // through a static that is set before the hook is installed and cleared after it is
        // removed.
        static AtDestroy*& current() {
            static AtDestroy* watching = nullptr;
            return watching;
        }
        static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
            // A WH_CALLWNDPROC hook runs before the window procedure gets the message, so the
            // three flags record what the exit sequence did, not what WM_DESTROY does.
            const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
            AtDestroy* self = current();
            // The counter comes last in the condition, so it rises only for this window's
            // WM_DESTROY, and the checks run just the first time.
            if (code == HC_ACTION && self && message->hwnd == self->hwnd && message->message == WM_DESTROY &&
                self->seen++ == 0) {
                self->iconGone = !iconShown(self->hwnd);
                self->hotKeyGone = hotKeyFree(hotKeyCombination(kStoredHotKey));
                self->recordsGone =
                    self->window->trayMenu().records().empty() && !self->window->trayMenu().popup();
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        }
    } atDestroy{hwnd, &window};
    AtDestroy::current() = &atDestroy;
    // The hook is limited to this thread and its procedure is in this program, so no module handle
    // is needed.
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &AtDestroy::hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    program.settings().installFolder = program.folder / "gone";  // settings.dat cannot be written there
    program.boxes.answers = {true};
    // The hook has to stay in place until this returns, because the window is destroyed during the
    // command.
    program.command(kCommandExit);
    UnhookWindowsHookEx(hook);
    AtDestroy::current() = nullptr;
    EXPECT_EQ(program.boxes.texts().back(), L"Your data could not be saved. Exit anyway?");
    // Asserted first: if the hook had never fired, the flags below would be false for the wrong
    // reason.
    ASSERT_EQ(atDestroy.seen, 1);
    EXPECT_TRUE(atDestroy.iconGone);
    EXPECT_TRUE(atDestroy.hotKeyGone);
    EXPECT_TRUE(atDestroy.recordsGone) << "the popup and its records are freed";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(notifyIcon(NIM_DELETE, hwnd)) << "nothing is left to delete";
    // The skip comes at the very end, so the hot key, the popup and the destroyed window are
    // checked on a machine without a notification area too.
    if (!withTray)
        GTEST_SKIP() << "no notification area here: only the program's going on without one was checked";
}

TEST(TrayIcon, ARefusedRefreshDoesNotAddTheIconButANewTaskbarGetsItBack) {
    if (!notificationAreaExists()) GTEST_SKIP() << "no notification area here";
    ProgramWindow program;
    MainWindow& window = program.start();
    // Takes the icon away behind the program's back, leaving things as they are after the taskbar
    // has restarted. The second delete must fail, which confirms that it is gone.
    ASSERT_TRUE(notifyIcon(NIM_DELETE, window.hwnd()));
    EXPECT_FALSE(notifyIcon(NIM_DELETE, window.hwnd()));

    // Tries both ways to refresh, the command and the timer; the timer message is sent directly
    // instead of waiting for its period.
    program.command(IDM_REFRESH_TRAY);
    SendMessageW(window.hwnd(), WM_TIMER, MainWindow::kRefreshTimer, 0);
    EXPECT_FALSE(iconShown(window.hwnd())) << "refreshing never adds the icon";

    // RegisterWindowMessage returns the same number for the same string throughout the session, so
    // this is the very message that the taskbar broadcasts when it has been created.
    SendMessageW(window.hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(iconShown(window.hwnd())) << "a restarted Explorer gets the icon again";
}

TEST(TrayIcon, TheIconRemovesItselfOnce) {
    if (!notificationAreaExists()) GTEST_SKIP() << "no notification area here";
    ProgramWindow program;
    MainWindow& window = program.start();
    ASSERT_TRUE(iconShown(window.hwnd()));
    // The result says whether an icon was really taken away, hence true here and false on the
    // second call.
    EXPECT_TRUE(window.trayIcon().remove());
    EXPECT_FALSE(iconShown(window.hwnd()));
    EXPECT_FALSE(window.trayIcon().remove()) << "a second removal finds nothing";
}

// ---- The icon's mouse messages ----------------------------------------------------------------

TEST(TrayCallback, OtherIconIdsAndOtherMouseMessagesAreIgnored) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // Hidden first, so that a double click acted on by mistake would show.
    ShowWindow(window.hwnd(), SW_HIDE);
    // Closes a popup that opens against expectation. Without it the menu's own loop would keep the
    // test from going on.
    WhenMenuOpens menu([](HWND) { return false; });
    // First the messages that do act, but with a foreign icon id; then the right id with messages
    // that do not. Note that WM_RBUTTONUP is among the latter: the popup opens on the press, not
    // on the release.
    for (const LPARAM mouse : {WM_LBUTTONDBLCLK, WM_RBUTTONDOWN})
        EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId + 1, mouse), 0);
    for (const LPARAM mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE})
        EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, mouse), 0);
    pumpMessages(120);
    EXPECT_FALSE(IsWindowVisible(window.hwnd()));
    EXPECT_EQ(menu.timesSeen, 0) << "no popup";
}

TEST(TrayCallback, ADoubleClickOpensTheMainWindowAskingTheAccessPasswordWhenProtected) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK), 0);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));

    ShowWindow(window.hwnd(), SW_HIDE);
    // Set while the program is running, so the double click has to look at the protection at that
    // moment rather than at start.
    program.settings().protectWithPassword = 1;
    setAccessPassword(program.settings(), "door");
    {
        // The cancel is posted rather than sent, so the watcher's callback has returned before the
        // dialog handles it. The surrounding block ends this watcher before the next one is
        // created.
        WhenDialogOpens cancel(L"Enter password", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
        SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK);
        EXPECT_EQ(cancel.timesSeen, 1);
        EXPECT_FALSE(IsWindowVisible(window.hwnd()));
    }
    WhenDialogOpens answer(L"Enter password", [](HWND d) { answerDialog(d, kPasswordEdit, L"door", IDOK); });
    SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(answer.timesSeen, 1);
    EXPECT_TRUE(IsWindowVisible(window.hwnd()));
}

TEST(TrayCallback, ARightClickOpensThePopupAndPostsANullMessageAfterIt) {
    ProgramWindow program;
    MainWindow& window = program.start();
    int step = 0;
    int itemsHeight = 0;
    COLORREF hoveredFill = CLR_INVALID;
    const HMENU popup = window.trayMenu().popup();
    WhenMenuOpens menu([&](HWND menuWindow) {
        // The heights are read on the first tick, before any key is sent. They come from the real
        // menu, so they check the total that the layout helper only simulates.
        if (step++ == 0) {
            RECT first{}, last{};
            GetMenuItemRect(nullptr, popup, 0, &first);
            GetMenuItemRect(nullptr, popup, GetMenuItemCount(popup) - 1, &last);
            itemsHeight = last.bottom - first.top;
        }
        if (!(GetMenuState(popup, 1, MF_BYPOSITION) & MF_HILITE)) {
            // The arrow key moves the selection down until it reaches the first command.
            PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
            // Ten ticks at most. If the selection never reaches the command, the menu closes,
            // hoveredFill stays CLR_INVALID and the test fails instead of hanging.
            return step < 10;
        }
        RECT open{};
        GetMenuItemRect(nullptr, popup, 1, &open);
        // Inside the frame and to the right of the text, where the plain fill shows. The item's
        // rectangle is in screen coordinates and is converted for the menu window.
        POINT inside{open.right - 4, open.top + 3};
        ScreenToClient(menuWindow, &inside);
        const WindowDc dc(menuWindow);
        hoveredFill = GetPixel(dc.get(), inside.x, inside.y);
        return false;
    });
    // Returns only after the popup has closed. The watcher above does its work in the meantime,
    // from the menu's own loop.
    EXPECT_EQ(SendMessageW(window.hwnd(), WM_TRAY_CALLBACK, kIconId, WM_RBUTTONDOWN), 0);
    EXPECT_EQ(menu.timesSeen, 1);
    EXPECT_EQ(itemsHeight, 163) << "the title strip and 138 pixels of commands and separators";
    EXPECT_EQ(hoveredFill, GetSysColor(COLOR_HIGHLIGHT)) << "the hovered command in the highlight colour";
    // The message was posted and nothing has pumped since, so it is still queued. Pumping before
    // this line would dispatch it and the check would miss it.
    EXPECT_TRUE(takeWmNull(window.hwnd())) << "WM_NULL follows the popup";
    EXPECT_TRUE(IsWindow(window.hwnd()));
}

// ---- Commands 307 and 1998 --------------------------------------------------------------------

TEST(TrayCommands, ShowCheckedAsksTheAccessPasswordOnlyForAHiddenProtectedWindow) {
    struct Case {
        bool protect;
        bool hidden;
        int asked;
    };
    for (const Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "protect " << c.protect << " hidden " << c.hidden);
        ProgramWindow program;
        MainWindow& window = program.start();
        program.settings().protectWithPassword = c.protect;
        setAccessPassword(program.settings(), "door");
        if (c.hidden) ShowWindow(window.hwnd(), SW_HIDE);
        // Also armed where no question is expected, so a dialog that appears anyway is answered
        // and counted instead of blocking the run.
        WhenDialogOpens answer(L"Enter password",
                               [](HWND d) { answerDialog(d, kPasswordEdit, L"door", IDOK); });
        program.command(IDM_SHOW_CHECKED);
        EXPECT_EQ(answer.timesSeen, c.asked);
        EXPECT_EQ(IsWindowVisible(window.hwnd()) != 0, !c.hidden) << "307 never shows or hides the window";
    }
}

// ---- The hot key ------------------------------------------------------------------------------

TEST(HotKey, TheControlsModifierFlagsBecomeTheSystemsOnes) {
    struct Case {
        std::uint32_t control;
        UINT system;
    };
    // The two sets of flags do not share their bits: Shift is 1 for the control and 4 for the
    // system, Alt is 4 and 1. Copying the value would turn Shift into Alt, which the single-flag
    // cases catch; all three together give 7 either way. The last case shows that higher bits are
    // dropped.
    const Case cases[] = {
        {0, 0},
        {HOTKEYF_SHIFT, MOD_SHIFT},
        {HOTKEYF_CONTROL, MOD_CONTROL},
        {HOTKEYF_ALT, MOD_ALT},
        {HOTKEYF_EXT, MOD_WIN},
        {HOTKEYF_CONTROL | HOTKEYF_ALT, MOD_CONTROL | MOD_ALT},
        {HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT,
         MOD_SHIFT | MOD_CONTROL | MOD_ALT | MOD_WIN},
        {0xF0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(systemModifiers(c.control), c.system) << c.control;

    // VK_F12 is 0x7B, so the stored value is 0x7B0007: key 0x7B from the high word, flags 7 from
    // the low one.
    const HotKeyCombination combination = hotKeyCombination(kStoredHotKey);
    EXPECT_EQ(combination.virtualKey, static_cast<UINT>(VK_F12));
    EXPECT_EQ(combination.modifiers, static_cast<UINT>(MOD_SHIFT | MOD_CONTROL | MOD_ALT));
    EXPECT_EQ(hotKeyCombination(0).virtualKey, 0u);
}

TEST(HotKey, ANonZeroKeyIsRegisteredAsId162AndAZeroKeyRegistersNothing) {
    // The second value has a modifier but a zero key in its high word, so it is not zero as a
    // whole and still must register nothing.
    for (const std::int32_t stored : {kStoredHotKey, std::int32_t{HOTKEYF_CONTROL}}) {
        SCOPED_TRACE(stored);
        ProgramWindow program;
        program.prepare([stored](AppSettings& s) { s.generateHotKey = stored; });
        MainWindow& window = program.start();
        const bool withKey = stored == kStoredHotKey;
        // Unregistering succeeds only if this window holds a hot key under id 162, so the call
        // serves as the probe.
        EXPECT_EQ(UnregisterHotKey(window.hwnd(), 162) != 0, withKey);
    }
}

TEST(HotKey, Id162GeneratesAndCopiesWithoutShowingTheWindowOtherIdsDoNothing) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    program.settings().passwordCount = 4;
    program.settings().passwordLength = 12;
    emptyClipboard();

    // The key data sent with these ids is the same as for 162 below, so the id alone makes the
    // difference.
    for (const WPARAM other : {WPARAM{163}, WPARAM{165}, WPARAM{1}}) {
        EXPECT_EQ(SendMessageW(window.hwnd(), WM_HOTKEY, other, MAKELPARAM(MOD_CONTROL, 'G')), 0);
        pumpMessages(50);
        EXPECT_TRUE(noJob(program)) << other;
    }
    EXPECT_EQ(clipboardText(), "<none>");
    EXPECT_TRUE(program.settings().resultText.empty());

    EXPECT_EQ(SendMessageW(window.hwnd(), WM_HOTKEY, 162, MAKELPARAM(MOD_CONTROL, 'G')), 0);
    waitForJob(program);
    const std::string copied = clipboardText();
    EXPECT_EQ(copied, program.settings().resultText);
    // Four line feeds for four passwords, so the last one ends with a line break too. The first
    // break is at offset 12, right after a password of 12 characters.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 4);
    EXPECT_EQ(copied.find("\r\n"), 12u);
    EXPECT_FALSE(IsWindowVisible(window.hwnd())) << "the main window stays hidden";
}

// ---- The hook library -------------------------------------------------------------------------

namespace {

// hook.dll as the build puts it beside the program (build/windows/app), seen from the tests' folder.
std::filesystem::path builtHookLibrary() {
    return Application::executableFolder().parent_path() / "app" / HookLibrary::kFileName;
}

// Looks among the modules already loaded, by file name alone. It therefore finds a hook.dll from
// whatever folder it came, and it adds no reference that would keep the library loaded.
bool hookLibraryLoaded() {
    return GetModuleHandleW(HookLibrary::kFileName) != nullptr;
}

}  // namespace

TEST(HookLibrary, IsLoadedByFullPathFromTheGivenFolderWithBothExportsUnderPlainNames) {
    // Declared before the library object and so destroyed after it. Windows does not delete the
    // file of a loaded library, so the library has to be released before the folder is removed.
    TempFolder folder;
    ASSERT_TRUE(std::filesystem::exists(builtHookLibrary())) << builtHookLibrary();
    std::filesystem::copy_file(builtHookLibrary(), folder / "hook.dll");
    HookLibrary library;
    ASSERT_TRUE(library.load(folder.path()));
    wchar_t loadedFrom[MAX_PATH] = {};
    GetModuleFileNameW(library.module(), loadedFrom, MAX_PATH);
    // Compares the files themselves, since the same file may be reported under a different
    // spelling of its path.
    EXPECT_TRUE(std::filesystem::equivalent(loadedFrom, folder / "hook.dll"));
    // GetProcAddress matches names exactly, so an export under a decorated name would not be found
    // here.
    EXPECT_NE(GetProcAddress(library.module(), "SetHook"), nullptr);
    EXPECT_NE(GetProcAddress(library.module(), "UnHook"), nullptr);
    library.setHook(GetDesktopWindow());
    library.unHook();
    library.release();
    EXPECT_FALSE(hookLibraryLoaded());
}

TEST(HookLibrary, IsNeverTakenFromTheSearchPath) {
    TempFolder planted, programFolder;
    std::filesystem::copy_file(builtHookLibrary(), planted / "hook.dll");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    // The current directory and the folder given to SetDllDirectory both belong to the standard
    // search. A load by bare name would find the planted copy.
    SetCurrentDirectoryW(planted.path().c_str());
    SetDllDirectoryW(planted.path().c_str());
    HookLibrary library;
    EXPECT_FALSE(library.load(programFolder.path())) << "nothing in the program's folder";
    EXPECT_FALSE(library.load("relative")) << "a folder that is not a full path is not searched for";
    EXPECT_FALSE(hookLibraryLoaded());
    // Both settings apply to the whole process and would reach later tests. The checks above are
    // expectations rather than assertions, so a failure still gets to these lines, and the planted
    // folder is no longer the current directory when it is removed.
    SetDllDirectoryW(nullptr);
    SetCurrentDirectoryW(previous);
}

TEST(HookLibrary, ALibraryThatCannotBeLoadedOrLacksTheExportsIsSkipped) {
    TempFolder notALibrary, withoutExports;
    notALibrary.write("hook.dll", "this is not a library");
    HookLibrary library;
    // A failed load leaves the object usable: the two calls after it do nothing, and the same
    // object loads another file further down.
    EXPECT_FALSE(library.load(notALibrary.path()));
    library.setHook(GetDesktopWindow());  // nothing to call
    library.unHook();

    // gdi32.dll is a genuine library without the two exports. Copied under the expected name, it
    // separates "loads but lacks the functions" from "does not load at all".
    wchar_t system[MAX_PATH] = {};
    GetModuleFileNameW(GetModuleHandleW(L"gdi32.dll"), system, MAX_PATH);
    std::filesystem::copy_file(system, withoutExports / "hook.dll");
    // Missing exports do not make the load fail; they matter only when the functions are to be
    // called.
    ASSERT_TRUE(library.load(withoutExports.path()));
    EXPECT_EQ(GetProcAddress(library.module(), "SetHook"), nullptr);
    library.setHook(GetDesktopWindow());  // skipped, not called through a null pointer
    library.unHook();
    library.release();
}

TEST(HookLibrary, TheProgramRunsWithoutOneBesideIt) {
    // The precondition of the test: with a library beside the test program, the rest would not
    // show how the program runs without one.
    ASSERT_FALSE(std::filesystem::exists(Application::executableFolder() / "hook.dll"));
    ProgramWindow program;
    MainWindow& window = program.start();
    EXPECT_FALSE(window.hookLibrary().isLoaded());
    EXPECT_EQ(window.currentPage(), kPageSettings);
    program.command(kCommandExit);
    EXPECT_FALSE(IsWindow(program.hwnd()));
}
