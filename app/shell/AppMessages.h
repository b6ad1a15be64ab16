#pragma once

#include <windows.h>

// Private window messages between the program's windows.
inline constexpr UINT WM_TRAY_CALLBACK = 10001;        // the notification-area icon
inline constexpr UINT WM_SPLITTER_MOVED = 10002;       // lParam: horizontal move in pixels
inline constexpr UINT WM_PAGE_SWITCH = 10035;          // wParam: PageId; result 0 switched, 1 refused
inline constexpr UINT WM_GENERATION_FINISHED = 10036;  // to a progress dialog
inline constexpr UINT WM_GENERATION_STOP = 10037;
inline constexpr UINT WM_GENERATION_SUSPEND = 10038;
inline constexpr UINT WM_GENERATION_RESUME = 10039;

// Toolbar commands of the main window.
inline constexpr int kCommandTools = 2000;
inline constexpr int kCommandHelp = 2001;
inline constexpr int kCommandGap = 2002;
inline constexpr int kCommandLockUnlock = 2003;
inline constexpr int kCommandSave = 2004;
inline constexpr int kCommandExit = 2006;
// Sent by the Import/Export page after an import.
inline constexpr int kCommandImported = 299;

// Control ids of the main window's children.
inline constexpr int kToolbarId = 152;
inline constexpr int kSplitterBarId = 153;
inline constexpr int kNavigationTreeId = 154;

// The pages, by the id the navigation items carry.
enum PageId : int {
    kPageNone = 0,
    kPageSettings = 354,
    kPageHelp = 385,
    kPageAbout = 388,
    kPageStoredPasswords = 392,
    kPageRules = 393,
    kPagePasswordGenerator = 394,
    kPageImportExport = 395,
    kPageNumberGenerator = 396,
};
