#pragma once

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "app/resources/resource.h"
#include "app/shell/MainWindow.h"
#include "core/storage/StrongKey.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/Installation.h"

// The size in pixels of a dialog template as the system lays it out, measured apart from the
// program: a page needs at least this much room.
inline SIZE templatePixels(int templateId) {
    const HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    const HWND page = CreateDialogParamW(
        GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), host,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    RECT rect{};
    GetWindowRect(page, &rect);
    DestroyWindow(page);
    DestroyWindow(host);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The room a page needs: the larger of its described size and its template's pixels.
inline SIZE neededRoom(int templateId, SIZE described) {
    const SIZE pixels = templatePixels(templateId);
    return {std::max(described.cx, pixels.cx), std::max(described.cy, pixels.cy)};
}

// What a window's frame and caption add to its client area.
inline SIZE frameOf(HWND window) {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return {outer.right - outer.left - client.right, outer.bottom - outer.top - client.bottom};
}

// The main window of a fresh installation in a temporary folder, created and initialised as the
// program does at start-up, its files reached through `disk` (the real file system, failing where
// a test says). Message boxes are taken by `boxes`.
struct ProgramWindow {
    TempFolder folder;
    ScriptedBoxes boxes;
    FailingFileSystem disk;
    // The clock the clipboard's clean-up counts on: real seconds unless a test makes them pass faster.
    ClipboardClock clipboardClock;
    // The Argon2id parameters the program and prepare() give new strong keys: those measured on this
    // machine unless a test sets the floor.
    std::optional<Argon2Parameters> keySetup;
    // The program's data, as the application hands it to the window.
    Installation installation{folder.path(), disk};
    std::unique_ptr<MainWindow> window;

    ProgramWindow() = default;
    ~ProgramWindow() {
        if (window && window->exists()) DestroyWindow(window->hwnd());
        window.reset();
        pumpMessages(10);
    }

    SavedSettings& settings() { return installation.settings(); }
    const DataFiles& files() const { return installation.files(); }
    Preferences& preferences() { return installation.preferences(); }
    // The stored passwords of the started program, changed only through the installation.
    const StoredPasswordList& storedRecords() const { return installation.records(); }
    void setStoredRecords(const StoredPasswordList& records) {
        std::vector<std::int32_t> all(installation.records().size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i);
        installation.deleteRecords(all);
        for (const StoredPassword& record : records) installation.addRecord(record);
    }

    // Writes settings.dat (and forms.dat, when the edit gives the list records) as a previous run
    // left them.
    void prepare(const std::function<void(SavedSettings&)>& edit) {
        prepare([&edit](SavedSettings& s, StoredPasswordList&, StoredPasswordsKeys&) { edit(s); });
    }
    void prepare(const std::function<void(SavedSettings&, StoredPasswordList&)>& edit) {
        prepare([&edit](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys&) { edit(s, list); });
    }
    void prepare(const std::function<void(SavedSettings&, StoredPasswordsKeys&)>& edit) {
        prepare([&edit](SavedSettings& s, StoredPasswordList&, StoredPasswordsKeys& keys) { edit(s, keys); });
    }
    // The same, forms.dat encrypted with the key an edit that establishes encryption leaves in `keys`.
    void prepare(const std::function<void(SavedSettings&, StoredPasswordList&, StoredPasswordsKeys&)>& edit) {
        SavedSettings previous = defaultSettings();
        DataFiles previousFiles = dataFilesIn(folder.path());
        StoredPasswordList list;
        StoredPasswordsKeys keys;
        keys.setupParameters = keySetup;
        previous.windowShowCommand = SW_SHOWNORMAL;
        edit(previous, list, keys);
        RecordingPrompt quiet;
        if (list.empty())
            EXPECT_TRUE(saveSettings(previous, previousFiles, quiet));
        else
            saveDataFiles(previous, previousFiles, list, keys, quiet);
    }
    // settings.dat as the next start reads it.
    SavedSettings savedSettings() const { return settingsOfNextStart(folder.path()); }
    // The same, with the data files' place and state beside it.
    NextStart nextStart() const { return nextStartIn(folder.path()); }

    MainWindow& start() {
        installation.setNewKeyParameters(keySetup);
        window = std::make_unique<MainWindow>(installation, clipboardClock);
        window->createWindow();
        window->initialize();
        pumpMessages(20);
        return *window;
    }
    HWND hwnd() const { return window->hwnd(); }

    void command(int id) { SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // The generator pages keep their counts and the number mode themselves: they are typed and
    // chosen on the pages, as the user does. A typed box stores every box of its page in the
    // settings: set settings the boxes show after the count.
    void setPasswordCount(int count) const {
        SetDlgItemInt(window->pages().passwordPage().hwnd(), IDC_PASSGEN_COUNT, static_cast<UINT>(count),
                      TRUE);
    }
    void setNumberCount(int count) const {
        SetDlgItemInt(window->pages().numberPage().hwnd(), IDC_NUMGEN_COUNT, static_cast<UINT>(count), TRUE);
    }
    void chooseNumberLengthMode() const {
        const HWND page = window->pages().numberPage().hwnd();
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_NUMGEN_LENGTH_MODE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_NUMGEN_LENGTH_MODE)));
    }
    // From a job's request until the page that asked for it has its text.
    bool jobRunning() const { return window->pages().passwordPage().jobRunning(); }
    const std::string& passwordResult() const { return window->pages().passwordPage().resultBoxText(); }
    const std::string& numberResult() const { return window->pages().numberPage().resultBoxText(); }
    LRESULT switchTo(int pageId) { return SendMessageW(hwnd(), 10035, static_cast<WPARAM>(pageId), 0); }
    SIZE windowSize() const {
        RECT rect{};
        GetWindowRect(window->hwnd(), &rect);
        return {rect.right - rect.left, rect.bottom - rect.top};
    }
};
