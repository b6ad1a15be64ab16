/*
 * Creates the "Ok" button 35 pixels below the text's height: a height of 60 puts it at y = 95.
 */
#include "app/framework/MessageBoxDialog.h"

void MessageBoxDialog::placeButtons(int textHeight) {
    const HWND ok = CreateWindowExW(
        0, L"BUTTON", L"Ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, textHeight + 35, 100,
        20, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
    // Enter now raises IDOK.
    SendMessageW(hwnd(), DM_SETDEFID, IDOK, 0);
    SetFocus(ok);
}
