#include "app/shell/Application.h"

#include <commctrl.h>

#include "app/framework/Dialog.h"
#include "app/framework/Handles.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/OleSession.h"
#include "app/framework/SystemError.h"
#include "app/framework/Text.h"
#include "app/resources/resource.h"
#include "app/shell/MainWindow.h"
#include "app/system/InstallationFolder.h"
#include "core/ProductName.h"
#include "core/storage/Installation.h"

namespace {
constexpr int kApplicationIcon = IDI_APP;
}  // namespace

std::optional<std::filesystem::path> Application::installationFolder() const {
    if (portableFolder_) return portableFolder_;
    return installedFolder();
}

bool Application::InitInstance() {
    const auto folder = installationFolder();
    if (!folder) {
        report(nullptr, Severity::error, L"" TOKENWERK_PRODUCT_NAME " is not installed.");
        return false;
    }
    SetCurrentDirectoryW(folder->c_str());
    KernelHandle mutex(CreateMutexW(nullptr, TRUE, kMutexName));
    const bool alreadyRunning = GetLastError() == ERROR_ALREADY_EXISTS;
    if (alreadyRunning)
        showFirstCopy();
    else
        runFirstCopy(*folder);
    return false;
}

// The running copy decides whether and how its window is shown, and asks its own access password:
// the folder this copy was given, and the settings there, have no say.
void Application::showFirstCopy() {
    // The class name as well as the title: one of the program's own message boxes may carry the title too.
    const HWND first = FindWindowW(Window::kClassName, MainWindow::kTitle);
    if (!first) return;
    DWORD firstProcess = 0;
    GetWindowThreadProcessId(first, &firstProcess);
    // This copy was just started by the user and may hand the foreground on to the window it asks for.
    AllowSetForegroundWindow(firstProcess);
    PostMessageW(first, MainWindow::showRequestMessage(), 0, 0);
}

void Application::runFirstCopy(const std::filesystem::path& folder) {
    // The program is the folder's writer while it runs: a command line import waits for it, and it
    // waits briefly for an import that is under way.
    Installation installation(folder);
    if (!installation.lockFolder(std::chrono::seconds(10))) {
        report(nullptr, Severity::error, widen(installation.folderLockFailure()));
        return;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_HOTKEY_CLASS | ICC_LISTVIEW_CLASSES |
                                                       ICC_TREEVIEW_CLASSES | ICC_UPDOWN_CLASS |
                                                       ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    OleSession ole;

    MainWindow window(installation);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!Window::registerClass(instance, LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIcon)))) {
        report(nullptr, Severity::error,
               L"The main window's class could not be registered: " + systemErrorText(GetLastError()));
        return;
    }
    if (!window.createWindow()) {
        report(nullptr, Severity::error,
               L"The main window could not be created: " + systemErrorText(GetLastError()));
        return;
    }
    if (!window.initialize()) {
        // A data file could not be read: the program ends before anything could save over it.
        DestroyWindow(window.hwnd());
        return;
    }
    Dialog::addKeyboardTarget(window.hwnd());
    runMessageLoop(window);
    Dialog::removeKeyboardTarget(window.hwnd());
}

bool takeKeyboardMessage(MainWindow& window, MSG& message) {
    if (window.takeShortcutKey(message)) return true;
    const std::vector<HWND> targets = Dialog::keyboardTargets();  // a dialog may close meanwhile
    for (HWND target : targets)
        if (IsWindowVisible(target) && IsDialogMessageW(target, &message)) return true;
    return false;
}

int runMessageLoop(MainWindow& window) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (takeKeyboardMessage(window, message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
