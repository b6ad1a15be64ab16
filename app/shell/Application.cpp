#include "app/shell/Application.h"

#include <commctrl.h>
#include <msi.h>
#include <ole2.h>
#include <shellapi.h>

#include "app/framework/Dialog.h"
#include "app/framework/Handles.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/resources/resource.h"
#include "app/shell/Globals.h"
#include "app/shell/MainWindow.h"
#include "app/storage/CCheckPassword.h"
#include "core/storage/FolderLock.h"
#include "core/storage/SettingsFile.h"

namespace {

constexpr int kApplicationIcon = IDI_APP;

std::filesystem::path& helpFile() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

std::optional<std::filesystem::path> Application::portableFolderFromCommandLine(const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    std::optional<std::filesystem::path> folder;
    for (int i = 1; arguments && i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (argument == L"--portable")
            folder = executableFolder();
        else if (argument.rfind(L"--portable=", 0) == 0)
            folder = std::filesystem::absolute(argument.substr(11));
    }
    LocalFree(arguments);
    return folder;
}

std::filesystem::path Application::executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

const std::filesystem::path& Application::helpFilePath() {
    return helpFile();
}

std::optional<std::filesystem::path> Application::installationFolder() const {
    if (portableFolder_) return portableFolder_;
    wchar_t location[260] = {};
    DWORD size = 260;
    if (MsiGetProductInfoW(kProductCode, INSTALLPROPERTY_INSTALLLOCATION, location, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::filesystem::path(location);
}

bool Application::InitInstance() {
    const auto folder = installationFolder();
    if (!folder) {
        showMessageBox(nullptr, L"Error", L"", L"Quillbrook Tokenwerk is not installed.");
        return false;
    }
    SetCurrentDirectoryW(folder->c_str());
    KernelHandle mutex(CreateMutexW(nullptr, TRUE, kMutexName));
    const bool alreadyRunning = GetLastError() == ERROR_ALREADY_EXISTS;
    if (alreadyRunning)
        showFirstCopy(*folder);
    else
        runFirstCopy(*folder);
    return false;
}

void Application::showFirstCopy(const std::filesystem::path& folder) const {
    // The class name as well as the title: one of the program's own message boxes may carry the title too.
    const HWND first = FindWindowW(Window::kClassName, MainWindow::kTitle);
    if (!first) return;
    AppSettings& settings = appSettings();
    settings.installFolder = folder;
    WindowPrompt prompt;
    loadSettings(settings, prompt);
    if (settings.protectWithPassword == 1 && !IsWindowVisible(first)) {
        settings.passwordPromptPurpose = 0;
        CCheckPassword dialog(settings);
        if (dialog.showModal(nullptr) == IDOK) ShowWindow(first, SW_SHOWNORMAL);
    } else {
        ShowWindow(first, IsIconic(first) ? SW_RESTORE : SW_SHOWNORMAL);
    }
    SetForegroundWindow(first);
}

void Application::runFirstCopy(const std::filesystem::path& folder) {
    // The program is the folder's writer while it runs: a command line import waits for it, and it
    // waits briefly for an import that is under way.
    const FolderLock folderLock(folder, std::chrono::seconds(10));
    if (!folderLock.held()) {
        showMessageBox(nullptr, L"Error", L"", widen(folderLock.failure()));
        return;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_HOTKEY_CLASS | ICC_LISTVIEW_CLASSES |
                                                       ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS |
                                                       ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HRESULT ole = OleInitialize(nullptr);
    ModuleHandle richEdit(LoadLibraryW(L"riched20.dll"));

    AppSettings& settings = appSettings();
    MainWindow window(settings);
    settings.installFolder = folder;
    settings.formsFilePath = folder / "forms.dat";
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Window::registerClass(instance, LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIcon)));
    helpFile() = executableFolder() / "password.chm";

    window.createWindow();
    window.initialize();
    Dialog::addKeyboardTarget(window.hwnd());
    runMessageLoop();
    Dialog::removeKeyboardTarget(window.hwnd());
    if (SUCCEEDED(ole)) OleUninitialize();
}

int runMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        bool handled = false;
        const std::vector<HWND> targets = Dialog::keyboardTargets();  // a dialog may close meanwhile
        for (HWND target : targets) {
            if (IsWindowVisible(target) && IsDialogMessageW(target, &message)) {
                handled = true;
                break;
            }
        }
        if (handled) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
