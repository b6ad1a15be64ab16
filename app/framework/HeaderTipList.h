#pragma once

#include <windows.h>

#include <string>

#include "app/framework/Window.h"

// The header-tip list: a report-view list control that shows each column heading as a tool tip
// over the header. Used by the rules page, the characters set editor and the stored passwords
// page. The list is a control of a dialog template; `attach` binds this object to it.
class HeaderTipList : public Window {
  public:
    HeaderTipList() = default;
    ~HeaderTipList() override;

    // Binds the object to the list control `list` (subclassing it, so header changes reach it).
    void attach(HWND list);
    // Creates the tip control owned by the list: tips at most 100 pixels wide, active.
    void attachTips();
    // Registers a tip over the heading of `column` (tool id column + 1). An empty `text` takes the
    // column's own heading. False when the header has no such column.
    bool addColumnTip(int column, const std::wstring& text = {});
    // Moves every tool to where its column now is; runs whenever a column was resized.
    void refreshColumnTips();

    HWND header() const;
    HWND tips() const { return tips_; }

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    RECT columnRect(int column) const;

    HWND tips_ = nullptr;
};
