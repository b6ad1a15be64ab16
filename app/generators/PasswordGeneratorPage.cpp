#include "app/generators/PasswordGeneratorPage.h"

#include "app/framework/Text.h"
#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/RuleStrength.h"

namespace {

const std::vector<GeneratorBox> kBoxes = {
    {IDC_PASSGEN_COUNT, IDC_PASSGEN_COUNT_SPIN, &AppSettings::passwordCount, kGenerationCountRange.low,
     kGenerationCountRange.high},
    {IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_SPIN, &AppSettings::passwordLength, kPasswordLengthRange.low,
     kPasswordLengthRange.high},
};

}  // namespace

PasswordGeneratorPage::PasswordGeneratorPage(AppSettings& settings)
    : GeneratorPage(
          kTemplate, kDescriptor, settings,
          GeneratorControls{
              .jobKind = 1,
              .resultBox = IDC_PASSGEN_RESULT,
              .generate = IDC_PASSGEN_GENERATE,
              .generateAndCopy = IDC_PASSGEN_GENERATE_AND_COPY,
              .copy = IDC_PASSGEN_COPY,
              .clear = IDC_PASSGEN_CLEAR,
              .hideResultDuringJob = true,
              .boxes = kBoxes,
              .options =
                  {
                      {IDC_PASSGEN_EXCLUDE_PASSWORDS, &AppSettings::excludeDuplicatePasswords},
                      {IDC_PASSGEN_EXCLUDE_CHARACTERS, &AppSettings::excludeDuplicateCharacters},
                  },
              .generationControls = {IDC_PASSGEN_GENERATE, IDC_PASSGEN_GENERATE_AND_COPY, IDC_PASSGEN_COPY,
                                     IDC_PASSGEN_COUNT, IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_LABEL,
                                     IDC_PASSGEN_EXCLUDE_PASSWORDS, IDC_PASSGEN_EXCLUDE_CHARACTERS},
              .exitCaption = L"Password Generator",
              .exitQuestion = L"Password generation is going. Do you really want to exit?",
          }) {}

BOOL PasswordGeneratorPage::onInitDialog() {
    GeneratorPage::onInitDialog();
    look_.apply(hwnd(), kBoxes, IDC_PASSGEN_RESULT, anchors_);
    anchors_.anchor(hwnd(), item(IDC_PASSGEN_STRENGTH), Anchors::Rule::followBottom);
    showStrength();
    return TRUE;
}

void PasswordGeneratorPage::onDpiChanged(UINT) {
    look_.rescale(hwnd(), font(), kBoxes, IDC_PASSGEN_RESULT);
}

INT_PTR PasswordGeneratorPage::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOWWINDOW && wParam) showStrength();
    return GeneratorPage::onMessage(message, wParam, lParam);
}

void PasswordGeneratorPage::showStrength() {
    if (!exists()) return;
    const RuleStrength strength = ruleStrength(passwordJobOptions(settings_));
    std::string text = "Strength: no password can be made under these rules";
    if (strength.generates()) {
        text = "Strength: " + strengthFigure(strength.bits, strength.exact);
        if (strength.perPasswordOfRun)
            text += "\r\nPer password of a run without duplicates: " +
                    strengthFigure(strength.runBitsPerPassword, false);
    }
    SetDlgItemTextW(hwnd(), IDC_PASSGEN_STRENGTH, widen(text).c_str());
}
