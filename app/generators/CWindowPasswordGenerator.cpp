/*
 * Moves the password options between settings, members and controls, and starts a run from them.
 * When the page opens, the settings fill the members and these the controls; an edit or a click on
 * an option reads all controls back and stores what differs. The two generate buttons differ only
 * in copyAfterGeneration, which is set before startGeneration is called.
 */
#include "app/generators/CWindowPasswordGenerator.h"

#include "core/engine/GeneratorLimits.h"

CWindowPasswordGenerator::CWindowPasswordGenerator(AppSettings& settings)
    : GeneratorPage(kTemplate, settings, IDC_PASSGEN_RESULT,
                    {IDC_PASSGEN_GENERATE, IDC_PASSGEN_GENERATE_AND_COPY, IDC_PASSGEN_COPY, IDC_PASSGEN_COUNT,
                     IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_LABEL, IDC_PASSGEN_EXCLUDE_PASSWORDS,
                     IDC_PASSGEN_EXCLUDE_CHARACTERS}) {
    // Ties each member to its control, so that a single fromControls or toControls call moves all
    // four values.
    exchange_.integer(IDC_PASSGEN_COUNT, countValue);
    exchange_.integer(IDC_PASSGEN_LENGTH, lengthValue);
    exchange_.check(IDC_PASSGEN_EXCLUDE_PASSWORDS, excludePasswordsValue);
    exchange_.check(IDC_PASSGEN_EXCLUDE_CHARACTERS, excludeCharactersValue);
}

BOOL CWindowPasswordGenerator::onInitDialog() {
    excludePasswordsValue = settings_.excludeDuplicatePasswords;
    excludeCharactersValue = settings_.excludeDuplicateCharacters;
    countValue = settings_.passwordCount;
    lengthValue = settings_.passwordLength;
    // Comes before the up-downs are set up, so that a change notification raised meanwhile reads
    // the stored values back.
    exchange_.toControls(hwnd());
    setupUpDown(IDC_PASSGEN_COUNT_SPIN, IDC_PASSGEN_COUNT, kGenerationCountRange.low,
                kGenerationCountRange.high, countValue);
    setupUpDown(IDC_PASSGEN_LENGTH_SPIN, IDC_PASSGEN_LENGTH, kPasswordLengthRange.low,
                kPasswordLengthRange.high, lengthValue);
    showResultText();
    return TRUE;
}

bool CWindowPasswordGenerator::onCommand(int id, int code, HWND) {
    switch (id) {
        case IDC_PASSGEN_GENERATE:
            if (code != BN_CLICKED) return false;
            // Cleared explicitly, as an earlier run may have left it at 1.
            copyAfterGeneration = 0;
            startGeneration();
            return true;
        case IDC_PASSGEN_GENERATE_AND_COPY:
            if (code == BN_CLICKED) generateAndCopy();
            return code == BN_CLICKED;
        case IDC_PASSGEN_COPY:
            if (code == BN_CLICKED) copyResult();
            return code == BN_CLICKED;
        case IDC_PASSGEN_CLEAR:
            if (code == BN_CLICKED) clearResult();
            return code == BN_CLICKED;
        case IDC_PASSGEN_EXCLUDE_PASSWORDS:
        case IDC_PASSGEN_EXCLUDE_CHARACTERS:
            // A transfer sets the controls one after another; storing in the middle of it could
            // take values from controls not yet filled.
            if (code == BN_CLICKED && !exchange_.inTransfer()) storeChangedValues();
            return true;
        case IDC_PASSGEN_COUNT:
        case IDC_PASSGEN_LENGTH:
            if (exchange_.inTransfer()) return true;
            // While typing, the value is stored as it stands. Only leaving the box clamps it: with
            // a range of 1 to 100, for example, 250 would become 100.
            if (code == EN_CHANGE) {
                storeChangedValues();
            } else if (code == EN_KILLFOCUS) {
                exchange_.fromControls(hwnd());
                if (id == IDC_PASSGEN_COUNT)
                    keepBoxValue(IDC_PASSGEN_COUNT_SPIN, countValue, kGenerationCountRange.clamp(countValue));
                else
                    keepBoxValue(IDC_PASSGEN_LENGTH_SPIN, lengthValue,
                                 kPasswordLengthRange.clamp(lengthValue));
            }
            return true;
        default:
            return false;
    }
}

void CWindowPasswordGenerator::storeChangedValues() {
    // Reads all four controls whichever one changed, then assigns only the values that differ.
    exchange_.fromControls(hwnd());
    if (countValue != settings_.passwordCount) settings_.passwordCount = countValue;
    if (lengthValue != settings_.passwordLength) settings_.passwordLength = lengthValue;
    if (excludePasswordsValue != settings_.excludeDuplicatePasswords)
        settings_.excludeDuplicatePasswords = excludePasswordsValue;
    if (excludeCharactersValue != settings_.excludeDuplicateCharacters)
        settings_.excludeDuplicateCharacters = excludeCharactersValue;
}

void CWindowPasswordGenerator::generateAndCopy() {
    // Has to be set before the start, which does not touch it.
    copyAfterGeneration = 1;
    startGeneration();
}

void CWindowPasswordGenerator::startGeneration() {
    if (jobRunning()) return;  // the hot key and the tray still reach a page whose buttons are off
    exchange_.fromControls(hwnd());
    // Hidden before the progress opens; this method shows the box again only when opening fails,
    // and on success returns with it still hidden.
    ShowWindow(item(resultBoxId_), SW_HIDE);
    if (!openProgress(1)) {
        ShowWindow(item(resultBoxId_), SW_SHOW);
        return;
    }
    // Reached only with the progress open, so a failed start leaves the button enabled.
    enableItem(IDC_PASSGEN_GENERATE, false);
    exchange_.toControls(hwnd());
}
