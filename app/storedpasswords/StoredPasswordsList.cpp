/*
 * Asks the base list first and adds DLGC_WANTMESSAGE to its answer only for a pressed Enter, so
 * other keys keep the base list's treatment.
 */
#include "app/storedpasswords/StoredPasswordsList.h"

LRESULT StoredPasswordsList::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        // Null when the query is not about a particular message.
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        const LRESULT code = HeaderTipList::onMessage(message, wParam, lParam);
        if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    return HeaderTipList::onMessage(message, wParam, lParam);
}
