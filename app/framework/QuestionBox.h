#pragma once

#include "app/framework/BoxLayout.h"
#include "app/resources/resource.h"

// The question box: "Yes" ends it with IDOK; "No" (the default button), Esc and the close box with
// IDCANCEL.
class QuestionBox : public BoxLayout {
  public:
    static constexpr int kTemplate = IDD_ANSWER_BOX;
    QuestionBox(std::wstring caption, std::wstring frameTitle, std::wstring text, int iconId)
        : BoxLayout(kTemplate, std::move(caption), std::move(frameTitle), std::move(text), iconId) {}

  protected:
    void placeButtons(int textHeight) override;
};
