#pragma once

#include <windows.h>

#include "app/framework/PageDescriptor.h"
#include "app/resources/resource.h"

// The pages' ids (PageId), which the page switch carries, are in app/framework/PageDescriptor.h.

// Private window messages between the program's windows.
inline constexpr UINT WM_TRAY_CALLBACK = 10001;   // the notification-area icon
inline constexpr UINT WM_SPLITTER_MOVED = 10002;  // lParam: horizontal move in pixels
inline constexpr UINT WM_PAGE_SWITCH = 10035;     // wParam: PageId; result 0 switched, 1 refused
// The messages of a generation job are its own: app/engine/GenerationMessages.h.

// The commands of the main window (toolbar, tray menu, pages) are named in resource.h.

// Control ids of the main window's children.
inline constexpr int kToolbarId = 152;
inline constexpr int kSplitterBarId = 153;
inline constexpr int kNavigationTreeId = 154;
