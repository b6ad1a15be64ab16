#include "app/framework/Dpi.h"

namespace {

using DpiForWindow = UINT(WINAPI*)(HWND);

// Looked up rather than linked: the program still starts on the first Windows 10 releases.
DpiForWindow dpiForWindowFunction() {
    static const DpiForWindow function = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return function;
}

UINT systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

}  // namespace

UINT dpiOfWindow(HWND window) {
    if (window && dpiForWindowFunction())
        if (const UINT dpi = dpiForWindowFunction()(window)) return dpi;
    return systemDpi();
}
