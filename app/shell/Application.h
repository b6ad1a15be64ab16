#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

// Start-up and single instance: finds the installation folder, makes sure only one copy runs (a
// second copy asks the first one to show its window and ends), runs the main window's message loop.
class Application {
  public:
    static constexpr const wchar_t* kMutexName = L"QuillbrookTokenwerkMutex";

    // `portableFolder`: run from that folder instead of asking Windows Installer (--portable[=DIR]).
    explicit Application(std::optional<std::filesystem::path> portableFolder)
        : portableFolder_(std::move(portableFolder)) {}

    // The whole life of the program. Always false: nothing is left to run when it returns.
    bool InitInstance();

  private:
    std::optional<std::filesystem::path> installationFolder() const;
    static void showFirstCopy();
    void runFirstCopy(const std::filesystem::path& folder);

    std::optional<std::filesystem::path> portableFolder_;
};

class MainWindow;

// Runs the message loop until the quit message, with the main window's keys and keyboard
// navigation for the dialogs open.
int runMessageLoop(MainWindow& window);
// What the loop does with a message before dispatching it: the main window's keys, then the open
// dialogs' navigation. True when the message was taken.
bool takeKeyboardMessage(MainWindow& window, MSG& message);
