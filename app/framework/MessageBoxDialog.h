#pragma once

#include "app/framework/BoxLayout.h"
#include "app/resources/resource.h"

// The notice box: the message in a frame and one "Ok" button.
class MessageBoxDialog : public BoxLayout {
  public:
    static constexpr int kTemplate = IDD_MESSAGE_BOX;
    MessageBoxDialog(std::wstring caption, std::wstring frameTitle, std::wstring text, int iconId)
        : BoxLayout(kTemplate, std::move(caption), std::move(frameTitle), std::move(text), iconId) {}

  protected:
    void placeButtons(int textHeight) override;
};
