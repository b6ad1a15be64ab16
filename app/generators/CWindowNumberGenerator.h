#pragma once

#include "app/generators/GeneratorPage.h"
#include "app/resources/resource.h"

// The random number generator page: range mode (limits) or length mode (digits), the count and
// the two duplicate options, stored in the settings as they change; it always starts in range mode.
class CWindowNumberGenerator : public GeneratorPage {
  public:
    static constexpr int kTemplate = IDD_NUMBER_GENERATOR;
    explicit CWindowNumberGenerator(AppSettings& settings);

    void startGeneration();
    bool rangeShown() const { return rangeShown_ == 1; }

  protected:
    BOOL onInitDialog() override;
    bool onCommand(int id, int code, HWND control) override;

  private:
    void storeChangedValues();
    void keepOnFocusLoss(int boxId);
    void showRangeMode();
    void showLengthMode();
    void toggleMode();

    std::int32_t countValue = 1;
    std::int32_t digitsValue = 6;
    std::int32_t lowerValue = 0;
    std::int32_t upperValue = 2147483646;
    std::int32_t excludeNumbersValue = 0;
    std::int32_t excludeDigitsValue = 0;
    std::int32_t rangeSelected = 1;
    std::int32_t lengthSelected = 0;
    std::int32_t rangeShown_ = 1;
};
