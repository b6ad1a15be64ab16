#pragma once

#include "app/generators/GeneratorPage.h"
#include "app/generators/GeneratorPageLook.h"
#include "app/resources/resource.h"

// The random number generator page: range mode (limits) or length mode (digits), the count and
// the two duplicate options, taken as they change (the mode and the count by the page, the others
// by the settings); it always starts in range mode.
class NumberGeneratorPage : public GeneratorPage {
  public:
    static constexpr int kTemplate = IDD_NUMBER_GENERATOR;
    static constexpr PageDescriptor kDescriptor{
        kPageNumberGenerator, L"Random Number Generator", nullptr, NavigationTree::Tools, 4, {500, 430}};
    explicit NumberGeneratorPage(SavedSettings& settings);

    bool rangeShown() const { return rangeShown_ == 1; }

  protected:
    BOOL onInitDialog() override;
    void onDpiChanged(UINT oldDpi) override;
    bool onButtonClicked(int id) override;
    std::unique_ptr<GenerationWorker> makeJob() const override;

  private:
    void showRangeMode();
    void showLengthMode();
    void toggleMode();

    bool rangeSelected = true;
    bool lengthSelected = false;
    std::int32_t rangeShown_ = 1;
    GeneratorPageLook look_;
};
