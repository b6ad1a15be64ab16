#pragma once

#include "app/generators/GeneratorPage.h"
#include "app/generators/GeneratorPageLook.h"
#include "app/resources/resource.h"

// The password generator page: length, count and the two duplicate options, which take effect
// in the settings the moment they change; Generate, Generate and Copy, Copy and Clear.
class PasswordGeneratorPage : public GeneratorPage {
  public:
    static constexpr int kTemplate = IDD_PASSWORD_GENERATOR;
    explicit PasswordGeneratorPage(AppSettings& settings);

    // The "Generate and Copy" of the button, the tray menu and the hot key.
    void generateAndCopy() { generate(true); }

  protected:
    BOOL onInitDialog() override;
    void onDpiChanged(UINT oldDpi) override;

  private:
    GeneratorPageLook look_;
};
