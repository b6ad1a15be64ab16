#pragma once

#include <windows.h>

#include <algorithm>

#include "app/framework/Anchors.h"
#include "app/framework/Dialog.h"
#include "app/framework/Dpi.h"
#include "app/framework/Handles.h"
#include "app/framework/PageDescriptor.h"

// A page of the main window: a modeless child dialog of the page host, created once and kept for
// the life of the program. The main window knows its pages only through this interface: it asks
// every page the same questions and tells every page the same events, so a page takes part by
// overriding what concerns it; the defaults do nothing.
class Page : public Dialog {
  public:
    Page(int templateId, const PageDescriptor& descriptor)
        : Dialog(templateId),
          pageMinWidth{descriptor.size.cx},
          pageMinHeight{descriptor.size.cy},
          descriptor_(descriptor) {}

    // The room described for the page.
    const int pageMinWidth;
    const int pageMinHeight;
    const PageDescriptor& descriptor() const { return descriptor_; }

    // Creates the page, hidden, as a child of `host`, and measures its template in pixels.
    HWND create(HWND host) {
        const HWND page = createModeless(host);
        RECT rect{};
        if (page) GetWindowRect(page, &rect);
        templateSize_ = {rect.right - rect.left, rect.bottom - rect.top};
        dpi_ = dpiOfWindow(page);
        takeOverDpiScaling();
        return page;
    }
    // The room the page needs in pixels: the larger of the described size and its template's real
    // size, which the dialog font and display scaling make larger than the described pixels.
    SIZE neededSize() const {
        return {std::max<LONG>(pageMinWidth, templateSize_.cx),
                std::max<LONG>(pageMinHeight, templateSize_.cy)};
    }
    // The window moved to a monitor of another scale: the page lays itself out for it (Page.cpp).
    void dpiChanged(UINT dpi);
    UINT dpi() const { return dpi_; }
    // The dialog font at the page's scale.
    HFONT font() const;

    // The data in memory changed under the page (start-up, an import, a lock or an unlock): show it
    // as it is now.
    virtual void refresh() {}
    // The stored passwords were locked or unlocked: show or hide what depends on it.
    virtual void updateUnlockControls() {}
    // Edits that take effect only when applied: before anything else happens the main window asks
    // whether to drop them.
    virtual bool hasUnappliedChanges() const { return false; }
    // Puts the stored values back into the controls; afterwards hasUnappliedChanges() is false.
    virtual void discardChanges() {}
    // Asked before the program exits; false keeps it running. `owner` is the main window.
    virtual bool confirmExit(HWND owner) {
        (void)owner;
        return true;
    }

  protected:
    // Told after dpiChanged: a page with fonts or sizes of its own makes them anew.
    virtual void onDpiChanged(UINT oldDpi) { (void)oldDpi; }
    // Controls that follow the page's right and bottom edges; laid out on every size change.
    Anchors anchors_;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE) anchors_.apply(hwnd(), LOWORD(lParam), HIWORD(lParam));
        return Dialog::onMessage(message, wParam, lParam);
    }

  private:
    void takeOverDpiScaling() const;
    const PageDescriptor& descriptor_;
    SIZE templateSize_{};
    UINT dpi_ = kDefaultDpi;
    // The dialog font made anew for a scale other than the one the page was created at.
    FontHandle scaledFont_;
};
