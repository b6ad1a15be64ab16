#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/framework/MessageBoxes.h"

// Runs the message loop of this thread for `milliseconds`, so posted messages and timers arrive.
inline void pumpMessages(DWORD milliseconds = 50) {
    const DWORD end = GetTickCount() + milliseconds;
    MSG message{};
    do {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

// Takes every message box while installed: records it and answers questions from a script
// (No when the script is used up).
class ScriptedBoxes : public MessageBoxResponder {
  public:
    ScriptedBoxes() { setMessageBoxResponder(this); }
    ~ScriptedBoxes() override { setMessageBoxResponder(nullptr); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    bool respond(const MessageBoxRequest& request) override {
        boxes.push_back(request);
        threads.push_back(GetCurrentThreadId());
        if (!request.question || answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> all;
        for (const auto& box : boxes) all.push_back(box.text);
        return all;
    }

    std::vector<MessageBoxRequest> boxes;
    // The thread that showed each box.
    std::vector<DWORD> threads;
    std::deque<bool> answers;
};

// Acts on the next modal dialog with the given caption that this thread opens: `action` runs
// inside the dialog's own message loop once it is shown. One per test is enough.
class WhenDialogOpens {
  public:
    WhenDialogOpens(std::wstring caption, std::function<void(HWND)> action) {
        current() = this;
        caption_ = std::move(caption);
        action_ = std::move(action);
        timer_ = SetTimer(nullptr, 0, 20, &WhenDialogOpens::poll);
    }
    ~WhenDialogOpens() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    WhenDialogOpens(const WhenDialogOpens&) = delete;
    WhenDialogOpens& operator=(const WhenDialogOpens&) = delete;

    int timesSeen = 0;

  private:
    static WhenDialogOpens*& current() {
        static WhenDialogOpens* active = nullptr;
        return active;
    }
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        WhenDialogOpens* self = current();
        if (!self) return;
        EnumThreadWindows(GetCurrentThreadId(), &WhenDialogOpens::visit, reinterpret_cast<LPARAM>(self));
    }
    static BOOL CALLBACK visit(HWND window, LPARAM parameter) {
        auto* self = reinterpret_cast<WhenDialogOpens*>(parameter);
        wchar_t title[128] = {};
        GetWindowTextW(window, title, 128);
        if (!IsWindowVisible(window) || self->caption_ != title || self->handled_ == window) return TRUE;
        self->handled_ = window;
        ++self->timesSeen;
        self->action_(window);
        return FALSE;
    }

    std::wstring caption_;
    std::function<void(HWND)> action_;
    UINT_PTR timer_ = 0;
    HWND handled_ = nullptr;
};

inline void emptyClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

// The clipboard's 8-bit text, "<none>" when it holds none.
inline std::string clipboardText() {
    if (!OpenClipboard(nullptr)) return "<unavailable>";
    std::string text = "<none>";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Clicks a button or check box of a dialog as the mouse does (the button's own BM_CLICK).
inline void clickButton(HWND dialog, int buttonId) {
    SendMessageW(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
}

// Types `text` into a dialog's control and presses one of its buttons.
inline void answerDialog(HWND dialog, int editId, const std::wstring& text, int buttonId) {
    if (editId) SetDlgItemTextW(dialog, editId, text.c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

// Types a password into an "Enter password" dialog, presses OK and waits until the check, which
// runs off the window's thread, has ended: the dialog then asks again (a wrong password) or has
// closed.
inline void submitPassword(HWND dialog, int editId, const wchar_t* text) {
    SetDlgItemTextW(dialog, editId, text);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    const DWORD end = GetTickCount() + 60000;
    while (IsWindowVisible(dialog) && !IsWindowEnabled(GetDlgItem(dialog, IDOK)) &&
           static_cast<LONG>(GetTickCount() - end) < 0)
        pumpMessages(5);
}

// The text of any window, also one of another process (WM_GETTEXT is carried across).
inline std::wstring windowText(HWND window) {
    wchar_t text[1024] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    return text;
}
