// The main window's question about the Settings page's unapplied changes, before each command that
// would leave them behind: No keeps them and does nothing, Yes resets the page and goes on.
#include <gtest/gtest.h>

#include <functional>

#include "app/shell/AppMessages.h"
#include "tests/app/SettingsPageSupport.h"

namespace {

constexpr const wchar_t* kQuestion = L"You didn't apply any changes. Do you want to reset them?";

struct GuardedCommand {
    const char* name;
    std::function<void(ProgramWindow&)> run;
    // True once the command has done its work.
    std::function<bool(ProgramWindow&)> done;
};

// In this order, each one's work is not done before it runs.
const GuardedCommand kCommandsThatStay[] = {
    {"Tools", [](ProgramWindow& p) { p.command(IDM_TOOLBAR_TOOLS); },
     [](ProgramWindow& p) {
         return p.window->navigationPanel().navigationMode() == NavigationPanel::kModeTools;
     }},
    {"Help", [](ProgramWindow& p) { p.command(IDM_TOOLBAR_HELP); },
     [](ProgramWindow& p) { return p.window->toolbar().isPressed(IDM_TOOLBAR_HELP); }},
    {"tray About", [](ProgramWindow& p) { p.command(IDM_ABOUT); },
     [](ProgramWindow& p) { return p.window->currentPage() == kPageAbout; }},
    {"tray Help", [](ProgramWindow& p) { p.command(IDM_HELP); },
     [](ProgramWindow& p) { return p.window->currentPage() == kPageHelp; }},
    {"close box", [](ProgramWindow& p) { SendMessageW(p.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); },
     [](ProgramWindow& p) { return !IsWindowVisible(p.hwnd()); }},
};

const GuardedCommand kExits[] = {
    {"Exit", [](ProgramWindow& p) { p.command(IDM_TOOLBAR_EXIT); },
     [](ProgramWindow& p) { return !IsWindow(p.hwnd()); }},
    {"tray Exit", [](ProgramWindow& p) { p.command(IDM_EXIT); },
     [](ProgramWindow& p) { return !IsWindow(p.hwnd()); }},
};

// Asks with `program` as it is and answers No, then Yes.
void expectNoKeepsAndYesResets(ProgramWindow& program, const GuardedCommand& command) {
    SettingsPageDriver page{program};
    page.click(IDC_SETTINGS_START_WITH_WINDOWS);
    ASSERT_TRUE(page.hasUnappliedChanges()) << command.name;
    program.boxes.boxes.clear();

    program.boxes.answers = {false};
    command.run(program);
    ASSERT_EQ(program.boxes.boxes.size(), 1u) << command.name;
    EXPECT_EQ(program.boxes.boxes[0].text, kQuestion);
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Warning");
    EXPECT_EQ(program.boxes.boxes[0].icon, 202);
    EXPECT_TRUE(program.boxes.boxes[0].question);
    EXPECT_FALSE(command.done(program)) << command.name << ": No does nothing";
    EXPECT_TRUE(page.hasUnappliedChanges()) << command.name;
    EXPECT_FALSE(page.checked(IDC_SETTINGS_START_WITH_WINDOWS)) << command.name << ": the edit stays";

    program.boxes.answers = {true};
    command.run(program);
    EXPECT_TRUE(command.done(program)) << command.name << ": Yes goes on";
    EXPECT_EQ(program.boxes.boxes.size(), 2u) << command.name;
    if (!IsWindow(program.hwnd())) {
        // The exit saved the stored value, not the edit thrown away.
        EXPECT_EQ(page.savedSettings().startWithWindows, 1) << command.name;
        return;
    }
    EXPECT_FALSE(page.hasUnappliedChanges()) << command.name;
    EXPECT_TRUE(page.checked(IDC_SETTINGS_START_WITH_WINDOWS)) << command.name << ": reset";
}

}  // namespace

TEST(UnappliedChanges, EveryCommandAsksAndOnlyYesResetsAndGoesOn) {
    {
        // One after the other in one program: each leaves a state the next one changes.
        ProgramWindow program;
        program.start();
        for (const GuardedCommand& command : kCommandsThatStay) expectNoKeepsAndYesResets(program, command);
    }
    for (const GuardedCommand& command : kExits) {
        ProgramWindow program;
        program.start();
        expectNoKeepsAndYesResets(program, command);
    }
    deleteRunValue();
}
