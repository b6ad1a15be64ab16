// The program as a process: started from its folder, alone or as a second copy.
#include <gtest/gtest.h>

#include "core/storage/SettingsFile.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// The program beside the tests' build folder, as a Windows path.
std::wstring programPath() {
    std::wstring path = L"..\\app\\";
    path += std::wstring(TOKENWERK_PROGRAM_PATH, TOKENWERK_PROGRAM_PATH + strlen(TOKENWERK_PROGRAM_PATH));
    return path;
}

struct Process {
    PROCESS_INFORMATION info{};
    explicit Process(std::wstring arguments) {
        std::wstring commandLine = L"\"" + programPath() + L"\" " + arguments;
        STARTUPINFOW startup{sizeof startup};
        EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &info));
    }
    ~Process() {
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    bool endsWithin(DWORD milliseconds) const {
        return WaitForSingleObject(info.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
};

// The first top-level window of process `pid` with title `title`, waiting up to `milliseconds`.
HWND waitForWindow(DWORD pid, const std::wstring& title, const wchar_t* className, DWORD milliseconds) {
    struct Search {
        DWORD pid;
        const std::wstring& title;
        const wchar_t* className;
        HWND found;
    } search{pid, title, className, nullptr};
    const DWORD end = GetTickCount() + milliseconds;
    while (!search.found && static_cast<LONG>(GetTickCount() - end) < 0) {
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* s = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t className[64] = {};
                GetClassNameW(window, className, 64);
                if (owner == s->pid && windowText(window) == s->title &&
                    (!s->className || std::wstring(className) == s->className)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(50);
    }
    return search.found;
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
        void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
        bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override {
            return false;
        }
    } quiet;
    ASSERT_TRUE(saveSettings(settings, quiet));
}

}  // namespace

TEST(Startup, WithoutAnInstallationTheProgramSaysSoAndEnds) {
    Process program(L"");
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
    Process first(arguments);
    const HWND window = waitForWindow(GetProcessId(first.info.hProcess), L"Quillbrook Tokenwerk",
                                      L"QuillbrookTokenwerk", 20000);
    ASSERT_NE(window, nullptr);
    pumpMessages(300);
    EXPECT_FALSE(IsWindowVisible(window)) << "a saved show command of 0 starts in the notification area";

    Process second(arguments);
    EXPECT_TRUE(second.endsWithin(20000));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(waitForWindow(GetProcessId(second.info.hProcess), L"Quillbrook Tokenwerk", nullptr, 0),
              nullptr);

    PostMessageW(window, WM_COMMAND, 2006, 0);
    EXPECT_TRUE(first.endsWithin(20000));
    EXPECT_TRUE(std::filesystem::exists(folder / "settings.dat"));
}
