#pragma once

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <vector>

#include "app/framework/PageDescriptor.h"
#include "app/framework/Window.h"

// The navigation panel: a tree of page names, listed as the pages' descriptors place them. Selecting
// an item asks the main window to switch to its page; a refused switch keeps the old selection.
class NavigationPanel : public Window {
  public:
    // The item sets the panel can show.
    enum Mode { kModeStart = 0, kModeHelp = 1, kModeStoredPasswords = 4, kModeTools = 10 };

    // Creates the tree over the panel and builds the start set of `pages`.
    void initialize(HWND mainWindow, std::vector<PageDescriptor> pages);
    void rebuild(int mode);
    // Selects the item of `pageId`, which switches the page.
    void select(int pageId);
    // Selects the item `step` places after (before, when negative) the selected one, round at the
    // ends; false when the selection stayed (one item, or the switch was refused).
    bool selectNeighbour(int step);

    int navigationMode() const { return navigationMode_; }
    HWND tree() const { return tree_; }
    int selectedPage() const;
    // The panel's width that shows the longest name of every tree whole, in pixels at its scale.
    int widestItem() const;

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void fitTree();

    HWND mainWindow_ = nullptr;
    HWND tree_ = nullptr;
    std::vector<PageDescriptor> pages_;
    std::map<int, HTREEITEM> itemMap_;
    int navigationMode_ = -1;
    bool rebuilding_ = false;
};
