/*
 * Keeps the page's inputs in step between three places: the controls, the value members and the
 * settings. onInitDialog copies the settings to the members and on to the controls; an edit or a
 * click on an option goes the other way through storeChangedValues. Range and length mode each
 * have their own group of controls, and switching shows one group and hides the other. Starting a
 * run reads the controls once more before the progress is opened.
 */
#include "app/generators/CWindowNumberGenerator.h"

#include "core/engine/GeneratorLimits.h"

namespace {

constexpr std::int32_t kMaxLower = kLowerLimitRange.high;
constexpr std::int32_t kMaxUpper = kUpperLimitRange.high;

// Small negative lower limits become 0; anything else out of range becomes the largest.
std::int32_t keptLower(std::int32_t value) {
    if (value >= -9 && value < 0) return 0;
    if (value < -9 || value > kMaxLower) return kMaxLower;
    return value;
}

// Zero becomes 1, the nearest positive value; a negative value goes to the top of the range, not
// the bottom, so -1 gives kMaxUpper.
std::int32_t keptUpper(std::int32_t value) {
    if (value == 0) return 1;
    if (value < 0 || value > kMaxUpper) return kMaxUpper;
    return value;
}

constexpr int kRangeControls[] = {IDC_NUMGEN_LOWER_SPIN, IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER_SPIN,
                                  IDC_NUMGEN_UPPER};
// Labels take no input, so a mode switch only shows or hides them and leaves their enabled state
// alone.
constexpr int kRangeLabels[] = {IDC_NUMGEN_LOWER_LABEL, IDC_NUMGEN_UPPER_LABEL, IDC_NUMGEN_RANGE_DASH};
constexpr int kLengthControls[] = {IDC_NUMGEN_DIGITS, IDC_NUMGEN_DIGITS_SPIN, IDC_NUMGEN_EXCLUDE_DIGITS};

}  // namespace

CWindowNumberGenerator::CWindowNumberGenerator(AppSettings& settings)
    : GeneratorPage(
          kTemplate, settings, IDC_NUMGEN_RESULT,
          {IDC_NUMGEN_GENERATE, IDC_NUMGEN_GENERATE_AND_COPY, IDC_NUMGEN_COPY, IDC_NUMGEN_COUNT,
           IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER, IDC_NUMGEN_DIGITS, IDC_NUMGEN_RANGE_MODE,
           IDC_NUMGEN_LENGTH_MODE, IDC_NUMGEN_EXCLUDE_NUMBERS, IDC_NUMGEN_EXCLUDE_DIGITS,
           IDC_NUMGEN_DIGITS_LABEL, IDC_NUMGEN_LOWER_LABEL, IDC_NUMGEN_UPPER_LABEL, IDC_NUMGEN_RANGE_DASH}) {
    // Each member is tied to its control once, here; fromControls and toControls then carry all of
    // them together. An input without a line here would never reach its member.
    exchange_.integer(IDC_NUMGEN_COUNT, countValue);
    exchange_.integer(IDC_NUMGEN_DIGITS, digitsValue);
    exchange_.integer(IDC_NUMGEN_LOWER, lowerValue);
    exchange_.integer(IDC_NUMGEN_UPPER, upperValue);
    exchange_.check(IDC_NUMGEN_EXCLUDE_NUMBERS, excludeNumbersValue);
    exchange_.check(IDC_NUMGEN_EXCLUDE_DIGITS, excludeDigitsValue);
    exchange_.check(IDC_NUMGEN_RANGE_MODE, rangeSelected);
    exchange_.check(IDC_NUMGEN_LENGTH_MODE, lengthSelected);
}

BOOL CWindowNumberGenerator::onInitDialog() {
    excludeNumbersValue = settings_.excludeDuplicateNumbers;
    excludeDigitsValue = settings_.excludeDuplicateDigits;
    lowerValue = settings_.lowerLimit;
    upperValue = settings_.upperLimit;
    countValue = settings_.numberCount;
    digitsValue = settings_.numberDigits;
    // The boxes must hold the stored values before the up-downs are set up: a change notification
    // raised meanwhile reads back every control and stores what it finds.
    exchange_.toControls(hwnd());
    setupUpDown(IDC_NUMGEN_COUNT_SPIN, IDC_NUMGEN_COUNT, kGenerationCountRange.low,
                kGenerationCountRange.high, countValue);
    setupUpDown(IDC_NUMGEN_DIGITS_SPIN, IDC_NUMGEN_DIGITS, kNumberDigitsRange.low, kNumberDigitsRange.high,
                digitsValue);
    setupUpDown(IDC_NUMGEN_LOWER_SPIN, IDC_NUMGEN_LOWER, kLowerLimitRange.low, kLowerLimitRange.high,
                lowerValue);
    setupUpDown(IDC_NUMGEN_UPPER_SPIN, IDC_NUMGEN_UPPER, kUpperLimitRange.low, kUpperLimitRange.high,
                upperValue);
    // Overwrites the stored numberMode with 1. It sets only the members behind the two mode
    // buttons, so a second transfer has to follow to show them.
    showRangeMode();
    exchange_.toControls(hwnd());
    showResultText();
    return TRUE;
}

bool CWindowNumberGenerator::onCommand(int id, int code, HWND) {
    // Filling the controls raises notifications of its own; acting on them would read back
    // controls that are only partly filled.
    if (exchange_.inTransfer()) return true;
    switch (id) {
        case IDC_NUMGEN_GENERATE:
        case IDC_NUMGEN_GENERATE_AND_COPY:
            if (code != BN_CLICKED) return false;
            // Set on both paths, so that a copy asked for by an earlier run does not carry over to
            // a plain one.
            copyAfterGeneration = id == IDC_NUMGEN_GENERATE_AND_COPY ? 1 : 0;
            startGeneration();
            return true;
        case IDC_NUMGEN_COPY:
            if (code == BN_CLICKED) copyResult();
            return code == BN_CLICKED;
        case IDC_NUMGEN_CLEAR:
            if (code == BN_CLICKED) clearResult();
            return code == BN_CLICKED;
        // With range mode shown, the length button compares false with true and toggles; the range
        // button compares true with true and only has its state put back.
        case IDC_NUMGEN_RANGE_MODE:
        case IDC_NUMGEN_LENGTH_MODE:
            // A click on the button of the mode shown keeps that mode; the other button switches.
            if (code == BN_CLICKED && (id == IDC_NUMGEN_RANGE_MODE) != rangeShown())
                toggleMode();
            else if (code == BN_CLICKED)
                exchange_.toControls(hwnd());
            return true;
        case IDC_NUMGEN_EXCLUDE_NUMBERS:
        case IDC_NUMGEN_EXCLUDE_DIGITS:
            if (code == BN_CLICKED) storeChangedValues();
            return true;
        // Typing is stored as it stands; the limits are applied when the focus leaves, so that a
        // number is not replaced while it is half typed.
        case IDC_NUMGEN_COUNT:
        case IDC_NUMGEN_DIGITS:
        case IDC_NUMGEN_LOWER:
        case IDC_NUMGEN_UPPER:
            if (code == EN_CHANGE)
                storeChangedValues();
            else if (code == EN_KILLFOCUS)
                keepOnFocusLoss(id);
            return true;
        default:
            return false;
    }
}

void CWindowNumberGenerator::storeChangedValues() {
    // Reads every control, not just the one that changed, so a call for one box stores the others
    // as well.
    exchange_.fromControls(hwnd());
    if (countValue != settings_.numberCount) settings_.numberCount = countValue;
    if (digitsValue != settings_.numberDigits) settings_.numberDigits = digitsValue;
    if (lowerValue != settings_.lowerLimit) settings_.lowerLimit = lowerValue;
    if (upperValue != settings_.upperLimit) settings_.upperLimit = upperValue;
    if (excludeNumbersValue != settings_.excludeDuplicateNumbers)
        settings_.excludeDuplicateNumbers = excludeNumbersValue;
    if (excludeDigitsValue != settings_.excludeDuplicateDigits)
        settings_.excludeDuplicateDigits = excludeDigitsValue;
}

void CWindowNumberGenerator::keepOnFocusLoss(int boxId) {
    // The correction has to start from what the box shows now. Count and digits are clamped to
    // their range; the two limits follow keptLower and keptUpper instead.
    exchange_.fromControls(hwnd());
    switch (boxId) {
        case IDC_NUMGEN_COUNT:
            keepBoxValue(IDC_NUMGEN_COUNT_SPIN, countValue, kGenerationCountRange.clamp(countValue));
            break;
        case IDC_NUMGEN_DIGITS:
            keepBoxValue(IDC_NUMGEN_DIGITS_SPIN, digitsValue, kNumberDigitsRange.clamp(digitsValue));
            break;
        case IDC_NUMGEN_LOWER:
            keepBoxValue(IDC_NUMGEN_LOWER_SPIN, lowerValue, keptLower(lowerValue));
            break;
        case IDC_NUMGEN_UPPER:
            keepBoxValue(IDC_NUMGEN_UPPER_SPIN, upperValue, keptUpper(upperValue));
            break;
        default:
            break;
    }
}

// Changes the members, the setting and the visibility but does not transfer: the caller has to run
// toControls for the mode buttons to follow.
void CWindowNumberGenerator::showRangeMode() {
    rangeShown_ = 1;
    rangeSelected = 1;
    lengthSelected = 0;
    settings_.numberMode = 1;
    for (int id : kLengthControls) {
        // Disabled as well as hidden, because a hidden control can still answer to its mnemonic.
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

// The mirror of showRangeMode, with numberMode 0 instead of 1. A control added to one mode belongs
// in the shared lists, so that both methods switch it.
void CWindowNumberGenerator::showLengthMode() {
    rangeShown_ = 0;
    rangeSelected = 0;
    lengthSelected = 1;
    settings_.numberMode = 0;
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

void CWindowNumberGenerator::toggleMode() {
    // Takes over what was typed before the groups change. The mode members read here are
    // overwritten by the switch, shown by toControls and then read back, so members and controls
    // agree at the end.
    exchange_.fromControls(hwnd());
    if (rangeShown_ == 0)
        showRangeMode();
    else
        showLengthMode();
    exchange_.toControls(hwnd());
    exchange_.fromControls(hwnd());
}

void CWindowNumberGenerator::startGeneration() {
    if (jobRunning()) return;
    exchange_.fromControls(hwnd());
    // The Generate button is switched off only once the progress is open, so a start that fails
    // leaves it usable.
    if (!openProgress(2)) return;
    enableItem(IDC_NUMGEN_GENERATE, false);
    // Paints the result box at once instead of waiting for the message loop to get to it.
    RedrawWindow(item(resultBoxId_), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    exchange_.toControls(hwnd());
}
