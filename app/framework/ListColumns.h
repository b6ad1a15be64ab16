#pragma once

#include <windows.h>

// List view columns are described in pixels at 100 %, like every other length of the program: they
// are given the width for the list's scale when inserted, and rescaled when the scale changes.

// `widthAt100` in pixels at the scale `list` is drawn at.
int scaledColumnWidth(HWND list, int widthAt100);
// Every column of every list view among `window`'s children, from `fromDpi` to `toDpi`.
void rescaleListColumns(HWND window, UINT fromDpi, UINT toDpi);
