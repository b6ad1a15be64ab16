#pragma once

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <functional>
#include <set>
#include <string>

#include "app/framework/Dialog.h"

// Drives modal dialogs that open inside one another: each step waits for the next dialog of its
// caption that this thread shows, and runs inside that dialog's own message loop. A step that
// opens a further dialog (a click on "Add") blocks until that one closes, while the following
// step drives it.
class DialogScript {
  public:
    DialogScript() {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 20, &DialogScript::poll);
    }
    ~DialogScript() {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& then(std::wstring caption, std::function<void(HWND)> action) {
        steps_.push_back({std::move(caption), std::move(action)});
        return *this;
    }
    bool finished() const { return steps_.empty(); }

  private:
    struct Step {
        std::wstring caption;
        std::function<void(HWND)> action;
    };
    static DialogScript*& current() {
        static DialogScript* active = nullptr;
        return active;
    }
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD) {
        DialogScript* self = current();
        if (!self || self->steps_.empty()) return;
        EnumThreadWindows(GetCurrentThreadId(), &DialogScript::visit, reinterpret_cast<LPARAM>(self));
    }
    static BOOL CALLBACK visit(HWND window, LPARAM parameter) {
        auto* self = reinterpret_cast<DialogScript*>(parameter);
        wchar_t title[128] = {};
        GetWindowTextW(window, title, 128);
        if (!IsWindowVisible(window) || self->steps_.front().caption != title || self->handled_.count(window))
            return TRUE;
        self->handled_.insert(window);
        Step step = std::move(self->steps_.front());
        self->steps_.pop_front();
        step.action(window);
        return FALSE;
    }

    std::deque<Step> steps_;
    std::set<HWND> handled_;
    UINT_PTR timer_ = 0;
};

// Opens `dialog` modally, runs `action` in it as the script's next step, and cancels it when the
// action left it open; returns how the dialog ended.
inline INT_PTR runModal(Dialog& dialog, DialogScript& script, const wchar_t* caption,
                        const std::function<void(HWND)>& action) {
    script.then(caption, [&action](HWND window) {
        action(window);
        if (IsWindow(window) && IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    return dialog.showModal(nullptr);
}

// Clicks a button, check box or radio button as the mouse would: an automatic radio button is
// checked before its parent hears of the click.
inline void press(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Types into a box and leaves it, as the user would.
inline void typeAndLeave(HWND dialog, int id, const wchar_t* text) {
    SetDlgItemTextW(dialog, id, text);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline std::wstring itemText(HWND dialog, int id) {
    wchar_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

inline int listRowCount(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

inline std::wstring listCell(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Selects exactly the given rows, as clicks with Ctrl held would.
inline void selectListRows(HWND list, std::initializer_list<int> rows) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    for (int row : rows) {
        LVITEMW selected{};
        selected.stateMask = LVIS_SELECTED;
        selected.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&selected));
    }
}
