#pragma once

#include <windows.h>

#include <shellapi.h>

#include "app/framework/Handles.h"
#include "core/ProductName.h"

// The program's icon in the notification area: id 150 of the main window, reporting mouse
// actions with message 10001. A notification area that is missing or refuses the icon is not
// reported; the program works on without it.
class TrayIcon {
  public:
    static constexpr UINT kId = 150;
    static constexpr const wchar_t* kTip = L"" TOKENWERK_PRODUCT_NAME " \n";

    // Chooses the picture: 256 colours from Windows XP (NT 5.1) on, 16 colours before.
    TrayIcon();
    // An icon still shown is taken out with its owner.
    ~TrayIcon() { remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The icon resource for a system of at least NT 5.1 or an older one.
    static int iconResource(bool ntFiveOneOrLater);

    // Adds the icon for `owner`, then refreshes it once. True when the notification area took it.
    bool add(HWND owner);
    // Sets the picture and the tip again. A refused refresh leaves the icon out.
    bool refresh() const;
    // Takes the icon out of the notification area.
    bool remove();

    // What add and refresh hand to the notification area.
    NOTIFYICONDATAW addData() const;
    NOTIFYICONDATAW refreshData() const;
    HICON icon() const { return icon_.get(); }

  private:
    NOTIFYICONDATAW baseData() const;

    HWND owner_ = nullptr;
    IconHandle icon_;
};
