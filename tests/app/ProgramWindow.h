#pragma once

#include <windows.h>

#include <memory>

#include "app/shell/Globals.h"
#include "app/shell/MainWindow.h"
#include "core/InstallFolder.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

// Core reports that a test does not look at.
class RecordingPromptForTests : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view text, PromptIcon) override {
        texts.emplace_back(text);
    }
    bool askYesNo(std::string_view, std::string_view, std::string_view text, PromptIcon) override {
        texts.emplace_back(text);
        return false;
    }
    std::vector<std::string> texts;
};

// The main window of a fresh installation in a temporary folder, created and initialised as the
// program does at start-up. Message boxes are taken by `boxes`.
struct ProgramWindow {
    TempFolder folder;
    ScriptedBoxes boxes;
    std::unique_ptr<MainWindow> window;

    ProgramWindow() {
        appSettings() = AppSettings{};
        useInstallFolder(settings(), folder.path());
    }
    ~ProgramWindow() {
        if (window && window->exists()) DestroyWindow(window->hwnd());
        window.reset();
        pumpMessages(10);
    }

    static AppSettings& settings() { return appSettings(); }

    // Writes settings.dat (and forms.dat) as a previous run left them.
    void prepare(const std::function<void(AppSettings&)>& edit) {
        AppSettings previous;
        useInstallFolder(previous, folder.path());
        previous.setDefaults();
        previous.windowShowCommand = SW_SHOWNORMAL;
        edit(previous);
        RecordingPromptForTests quiet;
        saveSettings(previous, quiet);
        if (!previous.nameLoginList.empty()) {
            if (previous.storageMode == 1)
                saveEncryptedStoredPasswords(previous, quiet);
            else
                savePlainStoredPasswords(previous, previous.formsFilePath, quiet);
        }
    }

    MainWindow& start() {
        window = std::make_unique<MainWindow>(settings());
        window->createWindow();
        window->initialize();
        pumpMessages(20);
        return *window;
    }
    HWND hwnd() const { return window->hwnd(); }

    void command(int id) { SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    LRESULT switchTo(int pageId) { return SendMessageW(hwnd(), 10035, static_cast<WPARAM>(pageId), 0); }
    SIZE windowSize() const {
        RECT rect{};
        GetWindowRect(window->hwnd(), &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
};
