#pragma once

#include <windows.h>

#include "app/resources/resource.h"

// Private window messages between the program's windows.
inline constexpr UINT WM_TRAY_CALLBACK = 10001;        // the notification-area icon
inline constexpr UINT WM_SPLITTER_MOVED = 10002;       // lParam: horizontal move in pixels
inline constexpr UINT WM_PAGE_SWITCH = 10035;          // wParam: PageId; result 0 switched, 1 refused
inline constexpr UINT WM_GENERATION_FINISHED = 10036;  // to a progress dialog
inline constexpr UINT WM_GENERATION_STOP = 10037;
inline constexpr UINT WM_GENERATION_SUSPEND = 10038;
inline constexpr UINT WM_GENERATION_RESUME = 10039;

// Commands of the main window: toolbar, tray menu, pages.
inline constexpr int kCommandTools = IDM_TOOLBAR_TOOLS;
inline constexpr int kCommandHelp = IDM_TOOLBAR_HELP;
inline constexpr int kCommandGap = IDM_TOOLBAR_GAP;
inline constexpr int kCommandLockUnlock = IDM_TOOLBAR_LOCK;
inline constexpr int kCommandSave = IDM_TOOLBAR_SAVE;
inline constexpr int kCommandExit = IDM_TOOLBAR_EXIT;
inline constexpr int kCommandImported = IDM_IMPORT_DONE;
inline constexpr int kCommandLockFromTray = IDM_LOCK_UNLOCK;
inline constexpr int kCommandAbout = IDM_ABOUT;
inline constexpr int kCommandHelpFromTray = IDM_HELP;
inline constexpr int kCommandExitFromTray = IDM_EXIT;
inline constexpr int kCommandOpenMainWindow = IDM_OPEN_MAIN_WINDOW;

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
