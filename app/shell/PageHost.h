#pragma once

#include "app/framework/Window.h"

// The page host: parent of every page; the page shown covers it, so it never erases.
class PageHost : public Window {
  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) return 0;
        return defaultProcessing(message, wParam, lParam);
    }
};
