#pragma once

// What the tests of the notification-area icon, its popup, the hot key and the hook library share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "app/shell/HookLibrary.h"
#include "app/system/HotKey.h"
#include "app/system/InstallationFolder.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"

inline constexpr UINT kIconId = 150;
inline constexpr int kPasswordEdit = IDC_ENTER_PASSWORD_EDIT;

// Wine on a bare virtual display may have no notification area; the program must run without one.
inline bool notificationAreaExists() {
    return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

inline bool notifyIcon(DWORD action, HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = kIconId;
    return Shell_NotifyIconW(action, &data) != FALSE;
}
inline bool iconShown(HWND owner) {
    return notifyIcon(NIM_MODIFY, owner);
}

// True when no one holds the combination: a probe registers it for this thread and lets it go.
inline bool hotKeyFree(const HotKeyCombination& combination) {
    constexpr int kProbeId = 0x7000;
    if (!RegisterHotKey(nullptr, kProbeId, combination.modifiers, combination.virtualKey)) return false;
    UnregisterHotKey(nullptr, kProbeId);
    return true;
}

// Shift+Control+Alt+F12, as settings.dat stores it: the key in the high word, the hot-key
// control's flags below.
inline constexpr std::int32_t kStoredHotKey = (VK_F12 << 16) | HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT;

struct PopupItem {
    UINT id;
    UINT type;
    UINT state;
    const MenuItemData* record;
};

inline std::vector<PopupItem> popupItems(HMENU popup) {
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

inline MEASUREITEMSTRUCT measured(HWND window, const PopupItem& item) {
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, item.id, 0, 0, reinterpret_cast<ULONG_PTR>(item.record)};
    EXPECT_TRUE(SendMessageW(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
    return measure;
}

inline int deviceDefaultTextWidth(const std::wstring& text) {
    const WindowDc screen(nullptr);
    const ScopedSelect font(screen.get(), GetStockObject(DEVICE_DEFAULT_FONT));
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

inline int colourDistance(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

inline constexpr COLORREF kDarkBlue = RGB(30, 30, 136);
inline constexpr COLORREF kLightBlue = RGB(129, 129, 255);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kUntouched = RGB(255, 0, 255);  // what the canvas holds where nothing was drawn

// A 32-bit bitmap to draw the popup's items on, as the menu's own device context would get them.
class Canvas {
  public:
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
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
    // Pixels of `rect` for which `test` holds.
    template <typename Test>
    int count(const RECT& rect, Test test) const {
        int found = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) found += test(at(x, y)) ? 1 : 0;
        return found;
    }
    int countColour(const RECT& rect, COLORREF colour) const {
        return count(rect, [colour](COLORREF pixel) { return pixel == colour; });
    }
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
inline constexpr COLORREF kGreyMenu = RGB(212, 208, 200);
inline COLORREF colourWithGreyMenu(int index) {
    return index == COLOR_MENU ? kGreyMenu : GetSysColor(index);
}

// The popup laid out as the menu lays it out: items stacked, all as wide as the widest.
struct PopupLayout {
    std::vector<PopupItem> items;
    std::vector<RECT> rects;
    int width = 0;
    int height = 0;
};

inline PopupLayout layOut(HWND window, HMENU popup) {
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

inline void drawItem(HWND window, HMENU popup, const PopupLayout& layout, size_t index, HDC dc, UINT action,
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
    explicit WhenMenuOpens(std::function<bool(HWND)> step) : step_(std::move(step)) {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 50, &WhenMenuOpens::poll);
    }
    ~WhenMenuOpens() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    WhenMenuOpens(const WhenMenuOpens&) = delete;
    WhenMenuOpens& operator=(const WhenMenuOpens&) = delete;

    int timesSeen = 0;

  private:
    static WhenMenuOpens*& current() {
        static WhenMenuOpens* active = nullptr;
        return active;
    }
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        WhenMenuOpens* self = current();
        if (!self) return;
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (!menu || !IsWindowVisible(menu) ||
            GetWindowThreadProcessId(menu, nullptr) != GetCurrentThreadId()) {
            self->open_ = nullptr;
            return;
        }
        if (menu != self->open_) ++self->timesSeen;
        self->open_ = menu;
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
    void SetUp() override {
        owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        NOTIFYICONDATAW data = iconData();
        data.uFlags = NIF_ICON;
        data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        Shell_NotifyIconW(NIM_ADD, &data);
    }
    void TearDown() override {
        NOTIFYICONDATAW data = iconData();
        Shell_NotifyIconW(NIM_DELETE, &data);
        DestroyWindow(owner_);
    }

  private:
    NOTIFYICONDATAW iconData() const {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = owner_;
        data.uID = 1;
        return data;
    }
    HWND owner_ = nullptr;
};

inline bool takeWmNull(HWND window) {
    MSG message{};
    bool found = false;
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) found = found || message.message == WM_NULL;
    return found;
}

inline bool noJob(const ProgramWindow& program) {
    return program.settings().runningJob == 0 && program.settings().requestedJob == 0 &&
           !program.window->pages().passwordPage().progressWindow();
}

// Lets a started job run to its end (it ends on its own; the bound only keeps a broken job from
// hanging the suite).
inline void waitForJob(const ProgramWindow& program) {
    pumpMessages(20);
    for (int round = 0; round < 3000 && !noJob(program); ++round) pumpMessages(10);
    ASSERT_TRUE(noJob(program)) << "the job did not end";
}
