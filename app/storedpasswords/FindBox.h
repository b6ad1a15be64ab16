#pragma once

#include <windows.h>

#include "app/framework/Window.h"

// The stored passwords page's filter box: an edit control that keeps the Esc key, which the
// dialog manager would otherwise turn into the page's Cancel, and empties itself on it (the page
// then shows every row again). Ctrl+F in it selects its text.
class FindBox : public Window {
  public:
    // Binds the object to the box and sets its cue banner.
    void attach(HWND box);

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// True for Ctrl+F as a key-down message carries it.
bool isFindShortcut(UINT message, WPARAM key);

// A control of the stored passwords page on which Ctrl+F moves the focus into the filter box.
class FindShortcut : public Window {
  public:
    void attach(HWND control, HWND findBox);

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    HWND findBox_ = nullptr;
};

// Moves the focus of `findBox`'s dialog into the box, its text selected.
void focusFindBox(HWND findBox);
