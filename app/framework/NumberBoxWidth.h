#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Number boxes wide enough for every value of their range. The templates give the boxes a width
// in dialog units; the font and the scale decide whether the digits fit, so a box is measured with
// its own font and margins at run time and widened where the widest value would be cut off.

// A text at least as wide as any value in low..high: each end's digit count filled with the widest
// digit of `dc`'s font, with the minus sign where the end is negative.
std::wstring widestNumberText(HDC dc, std::int32_t low, std::int32_t high);

// Widens `box` of `page` until the widest value of low..high fits its formatting rectangle, and
// moves what stands to its right on the same line and is shown as the box is (its up-down first)
// just as far as needed so that nothing overlaps; a label standing over a moved control moves
// with it.
void widenNumberBox(HWND page, HWND box, std::int32_t low, std::int32_t high);
