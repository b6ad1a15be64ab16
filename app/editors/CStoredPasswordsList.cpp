/*
 * Claims Enter presses for the list itself: when the dialog manager asks about one,
 * DLGC_WANTMESSAGE joins the base class's answer, which otherwise passes unchanged.
 */
#include "app/editors/CStoredPasswordsList.h"

LRESULT CStoredPasswordsList::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        const LRESULT code = CCustomList::onMessage(message, wParam, lParam);
        if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    return CCustomList::onMessage(message, wParam, lParam);
}
