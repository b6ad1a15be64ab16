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

// Runs the message loop until the quit message, with keyboard navigation for the dialogs open.
int runMessageLoop();
