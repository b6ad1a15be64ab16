#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/Handles.h"
#include "core/ProductName.h"

// One record per item of the tray popup, attached to the item as its item data.
struct MenuItemData {
    bool isTitle = false;     // the title strip at the top
    std::wstring text;        // read from the menu resource by position; empty for the title strip
    bool hasPicture = false;  // a picture is drawn beside the text (every command item)
    int pictureId = 0;        // bitmap resource of the picture, 0 when none
    bool isSeparator = false;
    bool checked = false;    // the active preset: a check mark in the picture cell
    bool inSubmenu = false;  // an item of "Recent passwords": no band beside it
};

// Sizes in pixels, fixed when the popup is built.
struct TrayMenuMetrics {
    int titleHeight = 25;
    int itemHeight = 20;
    int separatorHeight = 6;
    int bandWidth = 25;
    int minTextWidth = 100;
    int pictureColumnWidth = 0;  // the system's menu check-mark width + 7
    int bandTop = 25;
    // The items below the title strip: six commands and three separators of the menu resource,
    // and the items the program adds.
    int bandBottom = 25 + 138;

    // The same measures (given at 100 %) at `dpi`.
    TrayMenuMetrics scaledTo(UINT dpi) const {
        TrayMenuMetrics scaled = *this;
        for (int TrayMenuMetrics::*length :
             {&TrayMenuMetrics::titleHeight, &TrayMenuMetrics::itemHeight, &TrayMenuMetrics::separatorHeight,
              &TrayMenuMetrics::bandWidth, &TrayMenuMetrics::minTextWidth, &TrayMenuMetrics::bandTop,
              &TrayMenuMetrics::bandBottom})
            scaled.*length = MulDiv(this->*length, static_cast<int>(dpi), 96);
        return scaled;
    }
};

// What the program adds below "Generate and Copy": a command per preset, "Default" first, the
// active one checked, and the "Recent passwords" submenu with the history's masked entries.
struct TrayAdditions {
    std::vector<std::wstring> presets;
    std::size_t activePreset = 0;
    std::vector<std::wstring> recentPasswords;
};

// The notification-area menu (menu resource 2, its first submenu), drawn by the program: a title
// strip, a blue band with the maker's name beside the commands, and a picture for every command.
// It owns the menu, the item records, and the fonts and pictures it draws with.
class TrayMenu {
  public:
    static constexpr const wchar_t* kTitleText = kProductNameW;
    static constexpr const wchar_t* kMakerName = L"Ferrowind";

    // Loads menu 2.
    TrayMenu();
    TrayMenu(const TrayMenu&) = delete;
    TrayMenu& operator=(const TrayMenu&) = delete;

    // Makes every item of the popup owner-drawn, with a title strip inserted at the top.
    void build();
    // Replaces the items added below "Generate and Copy" (build() adds the built-in preset alone).
    void setAdditions(const TrayAdditions& additions);
    // Destroys the menu, then frees the item records.
    void destroy();

    static constexpr const wchar_t* kRecentPasswordsText = L"Recent passwords";
    static constexpr const wchar_t* kNoRecentPasswordsText = L"(none yet)";
    static constexpr const wchar_t* kClearRecentText = L"Clear";

    HMENU popup() const;
    const TrayMenuMetrics& metrics() const { return metrics_; }
    const std::vector<std::unique_ptr<MenuItemData>>& records() const { return records_; }
    // The picture beside a command, 0 for none.
    static int pictureFor(int command);

    // WM_MEASUREITEM and WM_DRAWITEM: false when the item is not one of this popup's.
    bool measure(MEASUREITEMSTRUCT& item) const;
    bool draw(const DRAWITEMSTRUCT& item) const;

    // Opens the popup at the cursor for `owner` and returns when it has closed.
    void show(HWND owner) const;
    // The popup's alignment: Windows 4 puts it left of and above the cursor, later versions let it
    // open upwards and to the left with the menu animation.
    static UINT popupFlags(bool windowsVersionFour);

    // The system colours the popup is drawn in (menu, menu text, highlight...): GetSysColor's,
    // unless a test asks for others.
    using SystemColours = COLORREF (*)(int index);
    void useSystemColours(SystemColours source) { systemColour_ = source; }
    static COLORREF currentSystemColour(int index) { return GetSysColor(index); }

  private:
    const MenuItemData* recordOf(ULONG_PTR itemData) const;
    MenuItemData* addRecord(MenuItemData data);
    void removeAdditions();
    void orderRecordsAsShown();
    // The band runs to the bottom of the popup: the height of every item below the title strip.
    void measureBand();
    int textWidth(const std::wstring& text) const;

    void paintBand(HDC dc) const;
    void paintTitle(HDC dc, const RECT& item) const;
    void paintSeparator(HDC dc, const RECT& area) const;
    void paintPicture(HDC dc, const RECT& cell, int pictureId) const;
    void paintCheck(HDC dc, const RECT& cell, COLORREF colour) const;

    MenuHandle menu_;
    TrayMenuMetrics metrics_;
    UINT dpi_ = 96;  // the scale the menu is drawn at
    std::vector<std::unique_ptr<MenuItemData>> records_;
    std::vector<const MenuItemData*> added_;  // records of the items setAdditions made
    FontHandle bandFont_;
    FontHandle titleFont_;
    std::map<int, BitmapHandle> pictures_;
    SystemColours systemColour_ = currentSystemColour;
};
