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

const GuardedCommand kCommands[] = {
    {"Tools", [](ProgramWindow& p) { p.command(kCommandTools); },
     [](ProgramWindow& p) {
         return p.window->navigationPanel().navigationMode() == CWindowLeftPanel::kModeTools;
     }},
    {"Help", [](ProgramWindow& p) { p.command(kCommandHelp); },
     [](ProgramWindow& p) { return p.window->toolbar().isPressed(kCommandHelp); }},
    {"close box", [](ProgramWindow& p) { SendMessageW(p.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); },
     [](ProgramWindow& p) { return !IsWindowVisible(p.hwnd()); }},
    {"tray About", [](ProgramWindow& p) { p.command(kCommandAbout); },
     [](ProgramWindow& p) { return p.window->currentPage() == kPageAbout; }},
    {"tray Help", [](ProgramWindow& p) { p.command(kCommandHelpFromTray); },
     [](ProgramWindow& p) { return p.window->currentPage() == kPageHelp; }},
    {"Exit", [](ProgramWindow& p) { p.command(kCommandExit); },
     [](ProgramWindow& p) { return !IsWindow(p.hwnd()); }},
    {"tray Exit", [](ProgramWindow& p) { p.command(kCommandExitFromTray); },
     [](ProgramWindow& p) { return !IsWindow(p.hwnd()); }},
};

}  // namespace

TEST(UnappliedChanges, EveryCommandAsksAndOnlyYesResetsAndGoesOn) {
    for (const GuardedCommand& command : kCommands) {
        ProgramWindow program;
        SettingsPageDriver page{program};
        program.start();
        page.click(IDC_SETTINGS_START_WITH_WINDOWS);
        ASSERT_TRUE(page.hasUnappliedChanges());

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
            AppSettings saved = page.savedSettings();
            EXPECT_EQ(saved.startWithWindows, 1) << command.name;
            continue;
        }
        EXPECT_FALSE(page.hasUnappliedChanges()) << command.name;
        EXPECT_TRUE(page.checked(IDC_SETTINGS_START_WITH_WINDOWS)) << command.name << ": reset";
    }
    deleteRunValue();
}
