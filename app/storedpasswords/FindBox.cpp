/*
 * Subclasses the filter box and other controls so that Esc and Ctrl+F do page-specific work before
 * the standard edit and dialog handling sees them. Both window classes recognise the shortcut
 * through isFindShortcut, and keys they do not claim go on to defaultProcessing.
 */
#include "app/storedpasswords/FindBox.h"

#include <commctrl.h>

namespace {

constexpr const wchar_t* kCueBanner = L"Name/Login or Url, or \"reused\"";

}  // namespace

bool isFindShortcut(UINT message, WPARAM key) {
    // GetKeyState sets the high bit while a key is down, which makes its SHORT result negative.
    return message == WM_KEYDOWN && key == 'F' && GetKeyState(VK_CONTROL) < 0;
}

void focusFindBox(HWND findBox) {
    // WM_NEXTDLGCTL with TRUE lets the dialog manager move the focus, so its default-button state
    // stays right, which SetFocus would not ensure.
    SendMessageW(GetParent(findBox), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(findBox), TRUE);
    SendMessageW(findBox, EM_SETSEL, 0, -1);
}

void FindBox::attach(HWND box) {
    subclass(box);
    // The banner shows while the box is empty, focused or not.
    SendMessageW(box, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(kCueBanner));
}

LRESULT FindBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        const LRESULT code = defaultProcessing(message, wParam, lParam);
        // Only a pending Esc is claimed; Tab, Enter and the arrows keep the edit control's normal
        // answer.
        if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_ESCAPE)
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        SetWindowTextW(hwnd(), L"");
        return 0;
    }
    // The Esc character that follows the key would only beep.
    if (message == WM_CHAR && wParam == VK_ESCAPE) return 0;
    if (isFindShortcut(message, wParam)) {
        SendMessageW(hwnd(), EM_SETSEL, 0, -1);
        return 0;
    }
    return defaultProcessing(message, wParam, lParam);
}

void FindShortcut::attach(HWND control, HWND findBox) {
    findBox_ = findBox;
    subclass(control);
}

LRESULT FindShortcut::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (isFindShortcut(message, wParam) && findBox_) {
        focusFindBox(findBox_);
        return 0;
    }
    return defaultProcessing(message, wParam, lParam);
}
