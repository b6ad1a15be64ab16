#pragma once

#include <windows.h>

// The program is per-monitor DPI aware: each window is laid out for the scale of the monitor it
// is on, and again when it moves to a monitor of another scale (WM_DPICHANGED). Sizes that the
// program describes in pixels are pixels at 100 % (96 dots per inch).
inline constexpr UINT kDefaultDpi = 96;

// The dots per inch `window` is drawn at; the system's when the window cannot say (before
// Windows 10 version 1607, or without a window).
UINT dpiOfWindow(HWND window);

// `pixels` at 100 %, in pixels at `dpi`.
inline int scaledToDpi(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDefaultDpi));
}
// A length measured at `fromDpi`, in pixels at `toDpi`.
inline int rescaled(int length, UINT fromDpi, UINT toDpi) {
    return fromDpi == 0 ? length : MulDiv(length, static_cast<int>(toDpi), static_cast<int>(fromDpi));
}
