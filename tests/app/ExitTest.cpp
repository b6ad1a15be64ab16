#include <gtest/gtest.h>

#include "app/shell/AppMessages.h"
#include "core/storage/Passwords.h"
#include "tests/app/ProgramWindow.h"

namespace {

AppSettings savedSettings(const ProgramWindow& program) {
    AppSettings saved;
    saved.installFolder = program.folder.path();
    RecordingPromptForTests quiet;
    EXPECT_TRUE(loadSettings(saved, quiet));
    return saved;
}

}  // namespace

TEST(Exit, ThePlacementAndTheSplitterAreSavedForTheNextStart) {
    ProgramWindow program;
    program.prepare([](AppSettings& s) { s.leftPanelWidth = 200; });
    MainWindow& window = program.start();
    SetWindowPos(window.hwnd(), nullptr, 30, 40, 820, 560, SWP_NOZORDER);
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_FALSE(IsWindow(program.hwnd())) << "the exit sequence destroys the window";

    const AppSettings saved = savedSettings(program);
    EXPECT_EQ(saved.windowLeft, 30);
    EXPECT_EQ(saved.windowTop, 40);
    EXPECT_EQ(saved.windowWidth, 820);
    EXPECT_EQ(saved.windowHeight, 560);
    EXPECT_EQ(saved.windowShowCommand, SW_SHOWNORMAL);
    EXPECT_EQ(saved.leftPanelWidth, 200);
}

TEST(Exit, AHiddenWindowStartsHiddenNextTime) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    program.command(303);  // Exit from the tray menu
    EXPECT_EQ(savedSettings(program).windowShowCommand, 0);

    ProgramWindow next;
    next.prepare([](AppSettings& s) { s.windowShowCommand = 0; });
    EXPECT_FALSE(IsWindowVisible(next.start().hwnd()));
}

TEST(Exit, UnappliedChangesKeptAnsweringNoCancelTheExit) {
    ProgramWindow program;
    MainWindow& window = program.start();
    window.pages().settingsPage().setUnappliedChanges(true);
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_TRUE(IsWindow(window.hwnd()));
    EXPECT_FALSE(std::filesystem::exists(program.folder / "settings.dat"));
}

TEST(Exit, ALockedListIsNotWrittenOnExit) {
    ProgramWindow program;
    program.prepare([](AppSettings& s) {
        s.encryptStoredPasswords = 1;
        establishEncryption(s, "pw");
        appendStoredPasswords(s, {{"a", "b", "c"}});
        s.storedPasswordCount = 1;
        s.storageMode = 1;
    });
    const std::string forms = program.folder.read("forms.dat");
    ASSERT_FALSE(forms.empty());
    program.start();
    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_EQ(program.folder.read("forms.dat"), forms);
}

TEST(Startup, ADamagedSettingsFileIsReportedAndKeptAside) {
    ProgramWindow program;
    program.folder.write("settings.dat", "QuillbrookTokenwerk settings.dat 2.0 and something else");
    program.folder.write("forms.dat", "##QuillbrookTokenwerk: Save Forms##\x01");
    MainWindow& window = program.start();
    EXPECT_TRUE(IsWindow(window.hwnd()));
    const auto texts = program.boxes.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], L"Wrong settings.dat");

    program.command(IDM_TOOLBAR_SAVE);
    const auto keptSettings = program.folder.filesStartingWith("settings.dat.bak-");
    ASSERT_EQ(keptSettings.size(), 1u);
    EXPECT_EQ(TempFolder::readFile(keptSettings[0]),
              "QuillbrookTokenwerk settings.dat 2.0 and something else");
    EXPECT_EQ(program.folder.filesStartingWith("forms.dat.bak-").size(), 1u);
}
