#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "app/framework/Handles.h"

// The main window's toolbar: Tools, Help, Lock/Unlock, Save and Exit with their pictures. Which
// button looks pressed is decided by the program, never by the click itself.
class MainToolbar {
  public:
    // The pictures are drawn at the size of `dpi`, the parent's dots per inch.
    void create(HWND parent, UINT dpi);
    // The parent moved to a monitor of another scale: the pictures are drawn anew at its size.
    void setScale(UINT dpi);
    HWND hwnd() const { return toolbar_; }

    // Releases every command button, then presses `command`.
    void press(int command);
    // Releases every command button.
    void releaseAll();
    bool isPressed(int command) const;
    // "Unlock" while the stored passwords are locked, "Lock" otherwise.
    void showLockText(bool locked);
    std::wstring buttonText(int index) const;
    // A button's tip: its text and its key, if it has one ("Save (Ctrl+S)").
    std::wstring tip(int command) const;
    // The tip control asks the toolbar's parent for a button's tip; true when `header` was that.
    bool onTipRequest(NMHDR& header) const;

    // The etched line under the buttons, drawn when the toolbar starts painting.
    LRESULT onCustomDraw(NMTBCUSTOMDRAW& draw) const;

  private:
    HWND toolbar_ = nullptr;
    ImageListHandle images_;
    mutable std::wstring tipText_;  // what the tip control was last handed, alive while it shows it
};
