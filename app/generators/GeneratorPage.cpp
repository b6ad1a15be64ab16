#include "app/generators/GeneratorPage.h"

#include <commctrl.h>

#include <algorithm>

#include "app/engine/GenerationMessages.h"
#include "app/framework/MessageBoxes.h"
#include "app/generators/Clipboard.h"
#include "app/generators/ResultView.h"

GeneratorPage::GeneratorPage(int templateId, const PageDescriptor& descriptor, AppSettings& settings,
                             GeneratorControls controls)
    : Page(templateId, descriptor),
      settings_(settings),
      progress(settings),
      controls_(std::move(controls)),
      boxValues_(controls_.boxes.size()),
      optionValues_(controls_.options.size()) {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row)
        exchange_.integer(controls_.boxes[row].boxId, boxValues_[row]);
    for (std::size_t row = 0; row < controls_.options.size(); ++row)
        exchange_.check(controls_.options[row].checkId, optionValues_[row]);
    ResultView::registerClass(GetModuleHandleW(nullptr));  // before the template creates the view
}

void GeneratorPage::shareJobsWith(GeneratorPage& other) {
    jobGroup_.push_back(&other);
    other.jobGroup_.push_back(this);
}

BOOL GeneratorPage::onInitDialog() {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row)
        boxValues_[row] = settings_.*controls_.boxes[row].field;
    for (std::size_t row = 0; row < controls_.options.size(); ++row)
        optionValues_[row] = settings_.*controls_.options[row].field;
    writeControls();
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row) {
        const GeneratorBox& box = controls_.boxes[row];
        const HWND upDown = item(box.upDownId);
        SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(item(box.boxId)), 0);
        SendMessageW(upDown, UDM_SETRANGE32, static_cast<WPARAM>(box.low), static_cast<LPARAM>(box.high));
        SendMessageW(upDown, UDM_SETPOS32, 0, boxValues_[row]);
    }
    showResultText();
    return TRUE;
}

bool GeneratorPage::onButtonClicked(int id) {
    if (id == controls_.generate || id == controls_.generateAndCopy) {
        generate(id == controls_.generateAndCopy);
        return true;
    }
    if (id == controls_.copy) {
        copyResult();
        return true;
    }
    if (id == controls_.clear) {
        clearResult();
        return true;
    }
    const bool isOption = std::any_of(controls_.options.begin(), controls_.options.end(),
                                      [id](const GeneratorOption& option) { return option.checkId == id; });
    if (isOption) storeChangedValues();
    return isOption;
}

bool GeneratorPage::onCommand(int id, int code, HWND) {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row) {
        if (controls_.boxes[row].boxId != id) continue;
        if (code == EN_CHANGE) {
            storeChangedValues();
        } else if (code == EN_KILLFOCUS) {
            readControls();
            keepBoxValue(row);
        }
        return true;
    }
    return false;
}

void GeneratorPage::storeChangedValues() {
    readControls();
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row)
        settings_.*controls_.boxes[row].field = boxValues_[row];
    for (std::size_t row = 0; row < controls_.options.size(); ++row)
        settings_.*controls_.options[row].field = optionValues_[row];
    onValuesStored();
}

void GeneratorPage::keepBoxValue(std::size_t row) {
    const GeneratorBox& box = controls_.boxes[row];
    std::int32_t& value = boxValues_[row];
    const std::int32_t kept = box.kept ? box.kept(value) : std::clamp(value, box.low, box.high);
    if (kept == value) return;
    value = kept;
    SendMessageW(item(box.upDownId), UDM_SETPOS32, 0, kept);
    writeControls();
}

void GeneratorPage::enableGenerationControls(bool enabled) {
    if (!exists()) return;
    for (int id : controls_.generationControls) enableItem(id, enabled);
}

void GeneratorPage::generate(bool copy) {
    copyAfterGeneration = copy ? 1 : 0;
    startGeneration();
}

void GeneratorPage::startGeneration() {
    if (jobRunning()) return;  // the hot key and the tray still reach a page whose buttons are off
    readControls();
    if (controls_.hideResultDuringJob) showItem(controls_.resultBox, false);
    settings_.requestedJob = controls_.jobKind;
    if (!progress.startJob(controls_.jobKind, *this, {jobGroup_.begin(), jobGroup_.end()},
                           GetAncestor(hwnd(), GA_ROOT))) {
        settings_.requestedJob = 0;
        if (controls_.hideResultDuringJob) showItem(controls_.resultBox, true);
        return;
    }
    enableItem(controls_.generate, false);
    if (!controls_.hideResultDuringJob)
        RedrawWindow(item(controls_.resultBox), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    writeControls();
}

void GeneratorPage::onGenerationFinished() {
    showItem(controls_.resultBox, true);
    resultBoxText_ = settings_.resultText;
    showResultText();
    if (copyAfterGeneration == 1) copyResult();
}

void GeneratorPage::copyResult() {
    copyTextToClipboard(hwnd(), resultBoxText_);
}

// The job waits while the question is open, and goes on (or stops) after it.
bool GeneratorPage::confirmExit(HWND owner) {
    if (settings_.runningJob != controls_.jobKind) return true;
    const HWND job = progressWindow();
    SendMessageW(job, WM_GENERATION_SUSPEND, 0, 0);
    const bool exit = askYesNo(owner, controls_.exitCaption, L"", controls_.exitQuestion);
    SendMessageW(job, WM_GENERATION_RESUME, 0, 0);
    if (exit) SendMessageW(job, WM_GENERATION_STOP, 0, 0);
    return exit;
}

bool GeneratorPage::jobRunning() const {
    if (settings_.runningJob != 0 || settings_.requestedJob != 0) return true;
    return std::any_of(jobGroup_.begin(), jobGroup_.end(),
                       [](const GeneratorPage* page) { return page->progress.exists(); });
}

void GeneratorPage::showResultText() {
    const HWND box = item(controls_.resultBox);
    if (ResultView* view = ResultView::from(box)) view->showText(resultBoxText_);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void GeneratorPage::clearResult() {
    readControls();
    settings_.resultText.clear();
    resultBoxText_.clear();
    showResultText();
    writeControls();
}
