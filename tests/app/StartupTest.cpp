// The program as a process: started from its folder, alone or as a second copy.
#include <gtest/gtest.h>

#include "core/storage/FolderLock.h"
#include "core/storage/SettingsFile.h"
#include "tests/app/ProcessSupport.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// The program beside the tests' build folder, as a Windows path.
std::wstring programPath() {
    std::wstring path = L"..\\app\\";
    path += std::wstring(TOKENWERK_PROGRAM_PATH, TOKENWERK_PROGRAM_PATH + strlen(TOKENWERK_PROGRAM_PATH));
    return path;
}

// The program's command line with `arguments`.
std::wstring programCommand(const std::wstring& arguments) {
    return L"\"" + programPath() + L"\" " + arguments;
}

std::wstring windowsPath(const std::filesystem::path& path) {
    return path.wstring();
}

void writeSettings(const TempFolder& folder, int showCommand, bool protect) {
    AppSettings settings;
    settings.installFolder = folder.path();
    settings.setDefaults();
    settings.windowShowCommand = showCommand;
    settings.protectWithPassword = protect;
    class Quiet : public UserPrompt {
        void showMessageBox(std::string_view, std::string_view, std::string_view, int) override {}
        bool askYesNo(std::string_view, std::string_view, std::string_view, int) override { return false; }
    } quiet;
    ASSERT_TRUE(saveSettings(settings, quiet));
}

}  // namespace

TEST(Startup, WithoutAnInstallationTheProgramSaysSoAndEnds) {
    Process program(programCommand(L""));
    const HWND box = waitForWindow(GetProcessId(program.info.hProcess), L"Error", nullptr, 15000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(box, 151)), L"Quillbrook Tokenwerk is not installed.");
    EXPECT_EQ(FindWindowW(L"QuillbrookTokenwerk", L"Quillbrook Tokenwerk"), nullptr);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(program.endsWithin(10000));
}

TEST(Startup, ASecondCopyShowsTheFirstAndEnds) {
    TempFolder folder;
    writeSettings(folder, 0, false);
    const std::wstring arguments = L"\"--portable=" + windowsPath(folder.path()) + L"\"";
    Process first(programCommand(arguments));
    const HWND window = waitForWindow(GetProcessId(first.info.hProcess), L"Quillbrook Tokenwerk",
                                      L"QuillbrookTokenwerk", 20000);
    ASSERT_NE(window, nullptr);
    pumpMessages(300);
    EXPECT_FALSE(IsWindowVisible(window)) << "a saved show command of 0 starts in the notification area";
    EXPECT_FALSE(FolderLock(folder.path(), std::chrono::milliseconds(0)).held())
        << "the running program is the folder's writer";

    Process second(programCommand(arguments));
    EXPECT_TRUE(second.endsWithin(20000));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(waitForWindow(GetProcessId(second.info.hProcess), L"Quillbrook Tokenwerk", nullptr, 0),
              nullptr);

    PostMessageW(window, WM_COMMAND, 2006, 0);
    EXPECT_TRUE(first.endsWithin(20000));
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.dat"));
    EXPECT_TRUE(FolderLock(folder.path(), std::chrono::milliseconds(0)).held()) << "released at its end";
}
