#include "app/framework/ListColumns.h"

#include <commctrl.h>

#include "app/framework/Dpi.h"

int scaledColumnWidth(HWND list, int widthAt100) {
    return scaledToDpi(widthAt100, dpiOfWindow(list));
}

void rescaleListColumns(HWND window, UINT fromDpi, UINT toDpi) {
    if (fromDpi == toDpi) return;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        if (_wcsicmp(name, WC_LISTVIEWW) != 0) continue;
        const auto header = reinterpret_cast<HWND>(SendMessageW(child, LVM_GETHEADER, 0, 0));
        const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
        for (int column = 0; column < columns; ++column) {
            const auto width = static_cast<int>(SendMessageW(child, LVM_GETCOLUMNWIDTH, column, 0));
            SendMessageW(child, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(rescaled(width, fromDpi, toDpi), 0));
        }
    }
}
