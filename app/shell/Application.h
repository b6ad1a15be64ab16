#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

// The installer's product code, under which Windows Installer knows the installation folder.
inline constexpr const wchar_t* kProductCode = L"{099AF060-B558-4F71-8F07-E22F1510A7D8}";

// Start-up and single instance: finds the installation folder, makes sure only one copy runs (a
// second copy brings the first one's window forward and ends), runs the main window's message loop.
class Application {
  public:
    static constexpr const wchar_t* kMutexName = L"QuillbrookTokenwerkMutex";

    // `portableFolder`: run from that folder instead of asking Windows Installer (--portable[=DIR]).
    explicit Application(std::optional<std::filesystem::path> portableFolder)
        : portableFolder_(std::move(portableFolder)) {}

    // The whole life of the program. Always false: nothing is left to run when it returns.
    bool InitInstance();

    // "--portable" gives the executable's folder, "--portable=DIR" the folder DIR.
    static std::optional<std::filesystem::path> portableFolderFromCommandLine(const wchar_t* commandLine);
    // The folder of the running executable.
    static std::filesystem::path executableFolder();
    // The help file beside the executable.
    static const std::filesystem::path& helpFilePath();

  private:
    std::optional<std::filesystem::path> installationFolder() const;
    void showFirstCopy(const std::filesystem::path& folder) const;
    void runFirstCopy(const std::filesystem::path& folder);

    std::optional<std::filesystem::path> portableFolder_;
};

// Runs the message loop until the quit message, with keyboard navigation for the dialogs open.
int runMessageLoop();
