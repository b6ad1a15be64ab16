#include "app/shell/HelpPage.h"

#include <type_traits>

#include "app/framework/Handles.h"

namespace {

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// HtmlHelpW from the system's hhctrl.ocx, loaded once, from the system folder only: the current
// directory is the installation folder, and no library planted there may stand in for it. Null
// where HTML Help is absent.
HtmlHelpFunction htmlHelp() {
    static const HtmlHelpFunction function = [] {
        const HMODULE library = LoadLibraryExW(L"hhctrl.ocx", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return library ? reinterpret_cast<HtmlHelpFunction>(
                             reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")))
                       : nullptr;
    }();
    return function;
}

HWND callHtmlHelp(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) {
    const HtmlHelpFunction function = htmlHelp();
    return function ? function(caller, file, command, data) : nullptr;
}

// A 32-bit program's record is 196 bytes. A 64-bit program gives the size of its own record, whose
// pointers are wider, so HTML Help finds every member where this program wrote it.
static_assert(sizeof(void*) == 8 || sizeof(HH_WINTYPE) == 196);
// The record's strings are wide: the program is built for Unicode and calls HtmlHelpW.
static_assert(std::is_same_v<decltype(HH_WINTYPE::pszType), LPCWSTR>);
constexpr DWORD kValidMembers = HHWIN_PARAM_PROPERTIES | HHWIN_PARAM_STYLES | HHWIN_PARAM_EXSTYLES |
                                HHWIN_PARAM_RECT | HHWIN_PARAM_SHOWSTATE | HHWIN_PARAM_TB_FLAGS |
                                HHWIN_PARAM_EXPANSION | HHWIN_PARAM_TABPOS;
static_assert(kValidMembers == 0x75E);
constexpr DWORD kProperties = HHWIN_PROP_NOTITLEBAR | HHWIN_PROP_NODEF_STYLES | HHWIN_PROP_TRI_PANE;
static_assert(kProperties == 0x2C);
constexpr DWORD kButtons = HHWIN_BUTTON_BACK | HHWIN_BUTTON_HOME | HHWIN_BUTTON_PRINT;
static_assert(kButtons == 0x2044);

constexpr UINT kRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN;

}  // namespace

HH_WINTYPE HelpPage::windowTypeRecord() {
    HH_WINTYPE record{};
    record.cbStruct = sizeof record;
    record.fUniCodeStrings = TRUE;
    record.pszType = kWindowTypeName;
    record.fsValidMembers = kValidMembers;
    record.fsWinProperties = kProperties;
    record.dwStyles = WS_CHILD;
    record.dwExStyles = 0;
    record.rcWindowPos = RECT{0, 0, 400, 400};
    record.nShowState = SW_SHOW;
    record.iNavWidth = 250;
    record.pszToc = kTableOfContents;
    record.pszFile = kHomeTopic;
    record.pszHome = kHomeTopic;
    record.fsToolBarFlags = kButtons;
    record.fNotExpanded = FALSE;
    record.tabpos = 0;
    return record;
}

// Windows answers HH_GET_WIN_TYPE with a pointer to its own record written into dwData; Wine copies
// the record itself there. The buffer takes either, and a copied record is told apart by its size
// member, which a pointer's low half never equals.
bool HelpPage::queryHelpWindows(HelpWindows& windows) {
    union Answer {
        HH_WINTYPE record;
        const HH_WINTYPE* pointer;
    } answer{};
    const HWND result =
        callHtmlHelp(nullptr, kHelpWindow, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&answer));
    if (result == reinterpret_cast<HWND>(-1)) return false;
    const HH_WINTYPE* record = nullptr;
    if (answer.record.cbStruct == static_cast<int>(sizeof(HH_WINTYPE)) && answer.record.pszType)
        record = &answer.record;
    else
        record = answer.pointer;
    if (!record || !record->hwndHelp || !IsWindow(record->hwndHelp)) return false;
    windows = {record->hwndHelp, record->hwndHTML, record->hwndNavigation, record->hwndToolBar};
    return true;
}

BOOL HelpPage::onInitDialog() {
    Page::onInitDialog();
    HH_WINTYPE record = windowTypeRecord();
    record.hwndCaller = hwnd();
    callHtmlHelp(hwnd(), kHelpFile, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&record));
    callHtmlHelp(hwnd(), kHelpWindow, HH_DISPLAY_TOC, 0);
    helpWindowCreated_ = true;
    return TRUE;
}

INT_PTR HelpPage::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            onSize(LOWORD(lParam), HIWORD(lParam));
            return FALSE;  // and the default processing
        case WM_PAINT: {
            PaintDc paint(hwnd());
            if (helpWindowCreated_) redrawHelpWindows();
            return TRUE;
        }
        case WM_DESTROY:
            callHtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
            helpWindowCreated_ = false;
            return FALSE;
        default:
            return Page::onMessage(message, wParam, lParam);
    }
}

void HelpPage::onSize(int width, int height) {
    HelpWindows windows;
    if (!helpWindowCreated_ || !queryHelpWindows(windows)) return;
    MoveWindow(windows.help, 0, 0, width, height, FALSE);
    redrawHelpWindows();
}

// Topic pane, navigation pane, toolbar, then the help window itself.
void HelpPage::redrawHelpWindows() {
    HelpWindows windows;
    if (!queryHelpWindows(windows)) return;
    for (HWND window : {windows.topic, windows.navigation, windows.toolbar, windows.help})
        if (window) RedrawWindow(window, nullptr, nullptr, kRedraw);
}
