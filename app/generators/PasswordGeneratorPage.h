#pragma once

#include "app/generators/GeneratorPage.h"
#include "app/generators/GeneratorPageLook.h"
#include "app/resources/resource.h"

// The password generator page: length, count and the two duplicate options, which take effect
// in the settings the moment they change; Generate, Generate and Copy, Copy and Clear; under the
// result box, the strength of the rules, following every change.
class PasswordGeneratorPage : public GeneratorPage {
  public:
    static constexpr int kTemplate = IDD_PASSWORD_GENERATOR;
    static constexpr PageDescriptor kDescriptor{
        kPagePasswordGenerator, L"Password Generator", nullptr, NavigationTree::Tools, 3, {500, 430}};
    explicit PasswordGeneratorPage(AppSettings& settings);

    // The "Generate and Copy" of the button, the tray menu and the hot key.
    void generateAndCopy() { generate(true); }
    // Shows the strength of the rules as the settings hold them now.
    void showStrength();
    void refresh() override { showStrength(); }

  protected:
    BOOL onInitDialog() override;
    void onDpiChanged(UINT oldDpi) override;
    void onValuesStored() override { showStrength(); }
    // The sets may have changed on the rules page while this page was out of view.
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    GeneratorPageLook look_;
};
