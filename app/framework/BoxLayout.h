#pragma once

#include <windows.h>

#include <string>

#include "app/framework/Dialog.h"
#include "app/framework/Handles.h"
#include "app/resources/resource.h"

// What the notice box and the question box share: caption, small icon, a framed text area that
// sizes the box to the message, one-line messages centred.
class BoxLayout : public Dialog {
  public:
    static constexpr int kTextAreaId = IDC_MESSAGE_TEXT;

  protected:
    BoxLayout(int templateId, std::wstring caption, std::wstring frameTitle, std::wstring text, int iconId);

    BOOL onInitDialog() override;
    // Places the buttons under a text of height `textHeight`.
    virtual void placeButtons(int textHeight) = 0;
    HFONT font() const { return font_.get(); }

  private:
    HWND createTextArea(const RECT& rect, DWORD extraStyle);
    int measureLineHeight(HWND textArea) const;

    std::wstring text_;
    std::wstring caption_;
    std::wstring frameTitle_;
    IconHandle icon_;
    HWND textArea_ = nullptr;
    HWND frame_ = nullptr;
    FontHandle font_;
};
