/*
 * Keeps one notification-area icon in step with its owner window. add() stores the owner and
 * registers the icon and callback message, then refresh() supplies the tip, which addData() leaves
 * out. The stored owner is the only state: without it, refresh() and remove() return false without
 * calling the shell.
 */
#include "app/shell/TrayIcon.h"

#include <versionhelpers.h>

#include <cwchar>
#include <iterator>

#include "app/framework/Shell.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"

TrayIcon::TrayIcon() {
    const int resource = iconResource(IsWindowsXPOrGreater());
    icon_.reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource),
                                              IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
}

int TrayIcon::iconResource(bool ntFiveOneOrLater) {
    return ntFiveOneOrLater ? IDI_TRAY : IDI_TRAY_16_COLORS;
}

NOTIFYICONDATAW TrayIcon::baseData() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner_;
    data.uID = kId;
    return data;
}

NOTIFYICONDATAW TrayIcon::addData() const {
    NOTIFYICONDATAW data = baseData();
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = WM_TRAY_CALLBACK;
    data.hIcon = icon_.get();
    return data;
}

NOTIFYICONDATAW TrayIcon::refreshData() const {
    NOTIFYICONDATAW data = baseData();
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = icon_.get();
    // One character less than the buffer holds: the zeroed last one stays as terminator, which
    // wcsncpy does not write when it truncates.
    wcsncpy(data.szTip, kTip, std::size(data.szTip) - 1);
    return data;
}

bool TrayIcon::add(HWND owner) {
    owner_ = owner;
    NOTIFYICONDATAW data = addData();
    const bool added = notifyIcon(NIM_ADD, data);
    refresh();
    return added;
}

bool TrayIcon::refresh() const {
    if (!owner_) return false;
    NOTIFYICONDATAW data = refreshData();
    return notifyIcon(NIM_MODIFY, data);
}

bool TrayIcon::remove() {
    if (!owner_) return false;
    // Filled in before owner_ is cleared, since baseData() reads it. The cleared owner makes a
    // second remove() do nothing.
    NOTIFYICONDATAW data = baseData();
    owner_ = nullptr;
    return notifyIcon(NIM_DELETE, data);
}
