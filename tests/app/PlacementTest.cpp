// Every dialog and box opens centred on the window that owns it, and inside the owner's monitor
// when centring would put part of it off the work area.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/framework/MessageBoxDialog.h"
#include "app/framework/QuestionBox.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "core/storage/Passwords.h"
#include "tests/app/DialogScript.h"
#include "tests/app/ProgramWindow.h"

namespace {

struct Seen {
    std::wstring caption;
    RECT dialog{};
    RECT owner{};
    bool ownedByMain = false;
};

RECT rectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT workAreaOf(HWND window) {
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// How far the centres of two rectangles lie apart, the larger of the two directions.
LONG centreDistance(const RECT& a, const RECT& b) {
    const LONG dx = (a.left + a.right) / 2 - (b.left + b.right) / 2;
    const LONG dy = (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2;
    return std::max(std::abs(dx), std::abs(dy));
}

struct Case {
    const char* name;
    bool encrypted;
    // The captions of the dialogs it opens, each from inside the one before it.
    std::vector<std::wstring> captions;
    // Opens the first dialog; the button each later one is opened by, in the one before it.
    std::function<void(ProgramWindow&)> open;
    std::vector<int> innerButtons;
};

void clickOn(ProgramWindow& program, int pageId, int button) {
    ASSERT_EQ(program.switchTo(pageId), 0);
    const HWND page = program.window->page(pageId)->hwnd();
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, button)));
}

const Case kCases[] = {
    {"record editor",
     false,
     {L"Add/Modify Password"},
     [](ProgramWindow& p) { clickOn(p, kPageStoredPasswords, IDC_STORED_ADD); },
     {}},
    {"set editor and character editor",
     false,
     {L"Add/Modify Characters Set", L"Add/Modify Characters"},
     [](ProgramWindow& p) { clickOn(p, kPageRules, IDC_RULES_ADD); },
     {IDC_SET_ADD}},
    {"preset name",
     false,
     {L"Save Preset"},
     [](ProgramWindow& p) { clickOn(p, kPagePasswordGenerator, IDC_PASSGEN_PRESET_SAVE); },
     {}},
    {"password prompt", true, {L"Enter password"}, [](ProgramWindow& p) { p.command(IDM_TOOLBAR_LOCK); }, {}},
    {"message box",
     false,
     {L"Placed notice"},
     [](ProgramWindow& p) { MessageBoxDialog(L"Placed notice", L"", L"Text", 0).showModal(p.hwnd()); },
     {}},
    {"question box",
     false,
     {L"Placed question"},
     [](ProgramWindow& p) { QuestionBox(L"Placed question", L"", L"Text?", 0).showModal(p.hwnd()); },
     {}},
};

// Opens the case's dialogs with the main window at `place` and notes where each one opened.
std::vector<Seen> openAll(const Case& c, const RECT& place) {
    ProgramWindow program;
    if (c.encrypted)
        program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
            s.encryptStoredPasswords = true;
            establishEncryption(s, keys, "open sesame");
            list.push_back({"alice", "pw1", "http://a/"});
        });
    program.start();
    MoveWindow(program.hwnd(), place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
    pumpMessages(20);
    std::vector<Seen> seen;
    DialogScript script;
    for (std::size_t i = 0; i < c.captions.size(); ++i) {
        const int inner = i < c.innerButtons.size() ? c.innerButtons[i] : 0;
        script.then(c.captions[i], [&seen, &program, caption = c.captions[i], inner](HWND dialog) {
            const HWND owner = GetWindow(dialog, GW_OWNER);
            seen.push_back({caption, rectOf(dialog), rectOf(owner), owner == program.hwnd()});
            if (inner) press(dialog, inner);
            if (IsWindow(dialog) && IsWindowVisible(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
    c.open(program);
    EXPECT_TRUE(script.finished()) << c.name << ": not every dialog opened";
    return seen;
}

}  // namespace

TEST(Placement, EveryDialogOpensCentredOnItsOwner) {
    // Off the screen's centre, so that a dialog centred on the screen shows.
    const RECT place{20, 30, 20 + 820, 30 + 640};
    for (const Case& c : kCases) {
        const std::vector<Seen> seen = openAll(c, place);
        ASSERT_EQ(seen.size(), c.captions.size()) << c.name;
        EXPECT_TRUE(seen.front().ownedByMain) << c.name << " is owned by the main window";
        for (const Seen& s : seen)
            EXPECT_LE(centreDistance(s.dialog, s.owner), 1)
                << c.name << ": \"" << std::string(s.caption.begin(), s.caption.end()) << "\" opens at "
                << s.dialog.left << "," << s.dialog.top << ", its owner is at " << s.owner.left << ","
                << s.owner.top;
    }
}

TEST(Placement, ADialogOfAWindowPartlyOffTheScreenOpensInsideTheWorkArea) {
    const HWND desktop = GetDesktopWindow();
    const RECT work = workAreaOf(desktop);
    // Most of the main window beyond the work area's right and bottom edges.
    const RECT place{work.right - 200, work.bottom - 150, work.right - 200 + 820, work.bottom - 150 + 640};
    for (const Case& c : kCases) {
        for (const Seen& s : openAll(c, place))
            EXPECT_TRUE(inside(s.dialog, work))
                << c.name << ": \"" << std::string(s.caption.begin(), s.caption.end()) << "\" at "
                << s.dialog.left << "," << s.dialog.top << "-" << s.dialog.right << "," << s.dialog.bottom;
    }
}
