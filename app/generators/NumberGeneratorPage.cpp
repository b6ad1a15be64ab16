/*
 * Offers random numbers either between two limits or with a set number of digits, and swaps the
 * controls of the two modes in and out of the same page. The constructor ties the controls to the
 * settings, and opening the window forces range mode. From then on rangeShown_ holds the mode, and
 * the two radio flags are set to match it whenever it changes. Starting a job combines the
 * settings, the count kept by the page and the current mode into one worker.
 */
#include "app/generators/NumberGeneratorPage.h"

#include "app/engine/NumberWorker.h"
#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"

namespace {

constexpr std::int32_t kMaxLower = kLowerLimitRange.high;
constexpr std::int32_t kMaxUpper = kUpperLimitRange.high;

// Small negative lower limits become 0; anything else out of range becomes the largest.
std::int32_t keptLower(std::int32_t value) {
    // The split lies at -9: a lower limit of -9 becomes 0, while -10 becomes kMaxLower, just as a
    // value above kMaxLower does.
    if (value >= -9 && value < 0) return 0;
    if (value < -9 || value > kMaxLower) return kMaxLower;
    return value;
}

std::int32_t keptUpper(std::int32_t value) {
    // Zero is raised to 1, so an upper limit of 0 is never kept; a negative value goes to the top
    // of the range, not to the bottom.
    if (value == 0) return 1;
    if (value < 0 || value > kMaxUpper) return kMaxUpper;
    return value;
}

constexpr int kRangeControls[] = {IDC_NUMGEN_LOWER_SPIN, IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER_SPIN,
                                  IDC_NUMGEN_UPPER};
constexpr int kRangeLabels[] = {IDC_NUMGEN_LOWER_LABEL, IDC_NUMGEN_UPPER_LABEL, IDC_NUMGEN_RANGE_DASH};
// Excluding duplicate digits is offered in length mode only, so that option comes and goes with
// the digits box.
constexpr int kLengthControls[] = {IDC_NUMGEN_DIGITS, IDC_NUMGEN_DIGITS_SPIN, IDC_NUMGEN_EXCLUDE_DIGITS};

// The count has no settings member (nullptr), so makeJob asks the page for it with boxValue. The
// two limits bring their own correcting functions, while the digits box has only its range.
const std::vector<GeneratorBox> kBoxes = {
    {IDC_NUMGEN_COUNT, IDC_NUMGEN_COUNT_SPIN, nullptr, kGenerationCountRange.low, kGenerationCountRange.high},
    {IDC_NUMGEN_DIGITS, IDC_NUMGEN_DIGITS_SPIN, &SavedSettings::numberDigits, kNumberDigitsRange.low,
     kNumberDigitsRange.high},
    {IDC_NUMGEN_LOWER, IDC_NUMGEN_LOWER_SPIN, &SavedSettings::lowerLimit, kLowerLimitRange.low, kMaxLower,
     keptLower},
    {IDC_NUMGEN_UPPER, IDC_NUMGEN_UPPER_SPIN, &SavedSettings::upperLimit, kUpperLimitRange.low, kMaxUpper,
     keptUpper},
};

}  // namespace

NumberGeneratorPage::NumberGeneratorPage(SavedSettings& settings)
    : GeneratorPage(
          kTemplate, kDescriptor, settings,
          GeneratorControls{
              .resultBox = IDC_NUMGEN_RESULT,
              .generate = IDC_NUMGEN_GENERATE,
              .generateAndCopy = IDC_NUMGEN_GENERATE_AND_COPY,
              .copy = IDC_NUMGEN_COPY,
              .clear = IDC_NUMGEN_CLEAR,
              .hideResultDuringJob = false,
              .boxes = kBoxes,
              .options =
                  {
                      {IDC_NUMGEN_EXCLUDE_NUMBERS, &SavedSettings::excludeDuplicateNumbers},
                      {IDC_NUMGEN_EXCLUDE_DIGITS, &SavedSettings::excludeDuplicateDigits},
                  },
              .generationControls = {IDC_NUMGEN_GENERATE, IDC_NUMGEN_GENERATE_AND_COPY, IDC_NUMGEN_COPY,
                                     IDC_NUMGEN_COUNT, IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER, IDC_NUMGEN_DIGITS,
                                     IDC_NUMGEN_RANGE_MODE, IDC_NUMGEN_LENGTH_MODE,
                                     IDC_NUMGEN_EXCLUDE_NUMBERS, IDC_NUMGEN_EXCLUDE_DIGITS,
                                     IDC_NUMGEN_DIGITS_LABEL, IDC_NUMGEN_LOWER_LABEL, IDC_NUMGEN_UPPER_LABEL,
                                     IDC_NUMGEN_RANGE_DASH},
              .exitCaption = L"Number generator",
              .exitQuestion = L"Number generation is going. Do you really want to exit?",
          }) {
    exchange_.check(IDC_NUMGEN_RANGE_MODE, rangeSelected);
    exchange_.check(IDC_NUMGEN_LENGTH_MODE, lengthSelected);
}

BOOL NumberGeneratorPage::onInitDialog() {
    GeneratorPage::onInitDialog();
    look_.apply(hwnd(), kBoxes, IDC_NUMGEN_RESULT, anchors_);
    // Resets the mode and both radio flags, whatever the object held before. writeControls has to
    // follow, or the radio buttons would not show the new flags.
    showRangeMode();
    writeControls();
    if (jobRunning()) enableGenerationControls(false);  // the range mode turned its boxes on
    return TRUE;
}

void NumberGeneratorPage::onDpiChanged(UINT) {
    look_.rescale(hwnd(), font(), kBoxes, IDC_NUMGEN_RESULT);
}

// With length mode shown, a click on the range button compares true with false and toggles; a
// click on the length button compares false with false and only rewrites the controls.
bool NumberGeneratorPage::onButtonClicked(int id) {
    if (id != IDC_NUMGEN_RANGE_MODE && id != IDC_NUMGEN_LENGTH_MODE)
        return GeneratorPage::onButtonClicked(id);
    // A click on the button of the mode shown keeps that mode; the other button switches.
    if ((id == IDC_NUMGEN_RANGE_MODE) != rangeShown())
        toggleMode();
    else
        writeControls();
    return true;
}

void NumberGeneratorPage::showRangeMode() {
    rangeShown_ = 1;
    rangeSelected = true;
    lengthSelected = false;
    // Hiding alone is not enough: a hidden control that stays enabled can still answer to its
    // access key.
    for (int id : kLengthControls) {
        enableItem(id, false);
        showItem(id, false);
    }
    showItem(IDC_NUMGEN_DIGITS_LABEL, false);
    for (int id : kRangeControls) {
        enableItem(id, true);
        showItem(id, true);
    }
    for (int id : kRangeLabels) showItem(id, true);
}

void NumberGeneratorPage::showLengthMode() {
    rangeShown_ = 0;
    rangeSelected = false;
    lengthSelected = true;
    for (int id : kLengthControls) {
        enableItem(id, true);
        showItem(id, true);
    }
    showItem(IDC_NUMGEN_DIGITS_LABEL, true);
    for (int id : kRangeControls) {
        enableItem(id, false);
        showItem(id, false);
    }
    for (int id : kRangeLabels) showItem(id, false);
}

// The boxes are read while the outgoing mode is still in place. The new mode is then picked from
// rangeShown_ and not from the radio flags, since that read may already have loaded the clicked
// button into them.
void NumberGeneratorPage::toggleMode() {
    readControls();
    if (rangeShown_ == 0)
        showRangeMode();
    else
        showLengthMode();
    writeControls();
    readControls();
}

std::unique_ptr<GenerationWorker> NumberGeneratorPage::makeJob() const {
    return std::make_unique<NumberWorker>(
        numberJobOptions(settings_, boxValue(IDC_NUMGEN_COUNT), rangeShown()));
}
