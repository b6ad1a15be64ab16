#pragma once

#include <windows.h>

// Where a top-level window of the program opens: centred on its owner while the owner is on
// screen, else on the work area of the owner's monitor (the program sits in the notification
// area), and moved inside that monitor's work area where centring would put part of it outside.
void centreOnOwner(HWND window);
// The rectangle `window` takes by that rule, for a window of `size`.
RECT centredOnOwner(HWND window, SIZE size);
