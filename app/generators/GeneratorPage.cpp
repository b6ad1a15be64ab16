#include "app/generators/GeneratorPage.h"

#include <commctrl.h>

#include <algorithm>

#include "app/engine/GenerationMessages.h"
#include "app/framework/MessageBoxes.h"
#include "app/generators/Clipboard.h"
#include "app/generators/ResultView.h"

GeneratorPage::GeneratorPage(int templateId, const PageDescriptor& descriptor, SavedSettings& settings,
                             GeneratorControls controls)
    : Page(templateId, descriptor),
      settings_(settings),
      controls_(std::move(controls)),
      boxValues_(controls_.boxes.size()),
      optionValues_(controls_.options.size()) {
    // The exchange works on these elements from here on, so neither vector may be resized later.
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row) {
        boxValues_[row] = controls_.boxes[row].low;
        exchange_.integer(controls_.boxes[row].boxId, boxValues_[row]);
    }
    for (std::size_t row = 0; row < controls_.options.size(); ++row)
        exchange_.check(controls_.options[row].checkId, optionValues_[row]);
    ResultView::registerClass(GetModuleHandleW(nullptr));  // before the template creates the view
}

// Links just these two pages, in both directions; a third page would need a call with each of the
// others. The groups hold plain pointers, so linked pages must live as long as either is in use.
void GeneratorPage::shareJobsWith(GeneratorPage& other) {
    jobGroup_.push_back(&other);
    other.jobGroup_.push_back(this);
}

std::int32_t GeneratorPage::boxValue(int boxId) const {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row)
        if (controls_.boxes[row].boxId == boxId) return boxValues_[row];
    return 0;
}

// The value is taken as given, without the box's range. Before the window exists only the page's
// copy changes, and for a box with a settings field loadValues later replaces that copy from the
// settings.
void GeneratorPage::setBoxValue(int boxId, std::int32_t value) {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row) {
        if (controls_.boxes[row].boxId != boxId) continue;
        boxValues_[row] = value;
        if (!exists()) return;
        writeControls();
        SendMessageW(item(controls_.boxes[row].upDownId), UDM_SETPOS32, 0, value);
    }
}

BOOL GeneratorPage::onInitDialog() {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row) {
        const GeneratorBox& box = controls_.boxes[row];
        const HWND upDown = item(box.upDownId);
        SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(item(box.boxId)), 0);
        SendMessageW(upDown, UDM_SETRANGE32, static_cast<WPARAM>(box.low), static_cast<LPARAM>(box.high));
    }
    loadValues();
    showResultText();
    // A page first created while the other page's job runs starts with its controls off too.
    if (jobRunning()) enableGenerationControls(false);
    return TRUE;
}

void GeneratorPage::refresh() {
    if (exists()) loadValues();
}

void GeneratorPage::loadValues() {
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row)
        if (controls_.boxes[row].field) boxValues_[row] = settings_.*controls_.boxes[row].field;
    for (std::size_t row = 0; row < controls_.options.size(); ++row)
        optionValues_[row] = settings_.*controls_.options[row].field;
    writeControls();
    for (std::size_t row = 0; row < controls_.boxes.size(); ++row)
        SendMessageW(item(controls_.boxes[row].upDownId), UDM_SETPOS32, 0, boxValues_[row]);
}

bool GeneratorPage::onButtonClicked(int id) {
    if (id == controls_.generate || id == controls_.generateAndCopy) {
        startButton_ = id;
        generate(id == controls_.generateAndCopy);
        if (!jobRunning()) startButton_ = 0;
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
        // Each keystroke is stored as typed and the range is applied only when the focus leaves;
        // otherwise the 1 of a 12 could be corrected before the 2 is typed.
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
        if (controls_.boxes[row].field) settings_.*controls_.boxes[row].field = boxValues_[row];
    for (std::size_t row = 0; row < controls_.options.size(); ++row)
        settings_.*controls_.options[row].field = optionValues_[row];
    onValuesStored();
}

void GeneratorPage::keepBoxValue(std::size_t row) {
    const GeneratorBox& box = controls_.boxes[row];
    std::int32_t& value = boxValues_[row];
    // A box's own rule replaces the clamp altogether: with keptLower a typed -5 is kept as 0,
    // where a clamp would give the nearest limit.
    const std::int32_t kept = box.kept ? box.kept(value) : std::clamp(value, box.low, box.high);
    if (kept == value) return;
    value = kept;
    SendMessageW(item(box.upDownId), UDM_SETPOS32, 0, kept);
    writeControls();
}

void GeneratorPage::enableGenerationControls(bool enabled) {
    // A page without a window is passed over; onInitDialog asks jobRunning and turns the controls
    // off when the page is created.
    if (!exists()) return;
    for (int id : controls_.generationControls) enableItem(id, enabled);
}

void GeneratorPage::generate(bool copy) {
    // The choice has to outlast this call, because the output arrives later in
    // onGenerationFinished.
    copyAfterGeneration = copy ? 1 : 0;
    startGeneration();
}

void GeneratorPage::startGeneration() {
    if (jobRunning()) return;  // the hot key and the tray still reach a page whose buttons are off
    // makeJob takes the count from the page's copy, so the box is read before the job is built.
    readControls();
    if (controls_.hideResultDuringJob) showItem(controls_.resultBox, false);
    if (!progress.startJob(makeJob(), *this, {jobGroup_.begin(), jobGroup_.end()},
                           GetAncestor(hwnd(), GA_ROOT))) {
        // No output will arrive to bring the box back when the job did not start, so it is shown
        // again here.
        if (controls_.hideResultDuringJob) showItem(controls_.resultBox, true);
        return;
    }
    enableItem(controls_.generate, false);
    if (!controls_.hideResultDuringJob)
        RedrawWindow(item(controls_.resultBox), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    writeControls();
}

void GeneratorPage::onGenerationFinished(std::string output) {
    // The view reads the page's text where it lies: it is given the new text before it is shown
    // again, and before anything could ask it about the text it had.
    result_ = std::move(output);
    showResultText();
    if (controls_.hideResultDuringJob) {
        showItem(controls_.resultBox, true);
        UpdateWindow(item(controls_.resultBox));
    }
    if (copyAfterGeneration == 1) copyResult();
    refocusStartButton();
}

void GeneratorPage::refocusStartButton() {
    if (!startButton_) return;
    const HWND button = item(startButton_);
    startButton_ = 0;
    if (!button || !IsWindowVisible(hwnd()) || !IsWindowEnabled(button)) return;
    // Only where the focus is still the page's, or the main window's own or nobody's (the progress
    // window had it): a user who went elsewhere stays there.
    const HWND focus = GetFocus();
    if (focus && focus != GetAncestor(hwnd(), GA_ROOT) && focus != hwnd() && !IsChild(hwnd(), focus)) return;
    SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
}

void GeneratorPage::copyResult() {
    copyTextToClipboard(hwnd(), result_);
}

// The job waits while the question is open, and goes on (or stops) after it.
bool GeneratorPage::confirmExit(HWND owner) {
    // Looks at this page's own job only, not at the group, so a linked page's job is not asked
    // about here. SendMessageW returns after the message is handled, so the suspend is through
    // before the question opens; the resume goes out on either answer, ahead of a stop.
    if (!progress.jobRunning()) return true;
    const HWND job = progressWindow();
    SendMessageW(job, WM_GENERATION_SUSPEND, 0, 0);
    const bool exit = askYesNo(owner, controls_.exitCaption, L"", controls_.exitQuestion);
    SendMessageW(job, WM_GENERATION_RESUME, 0, 0);
    if (exit) SendMessageW(job, WM_GENERATION_STOP, 0, 0);
    return exit;
}

bool GeneratorPage::jobRunning() const {
    // Either sign is enough: a job that is running, or a progress dialog that still exists. The
    // group contains this page too.
    return std::any_of(jobGroup_.begin(), jobGroup_.end(), [](const GeneratorPage* page) {
        return page->progress.jobRunning() || page->progress.exists();
    });
}

void GeneratorPage::showResultText() {
    // Has to follow every change of result_, since the view reads that string in place and would
    // otherwise keep to the former text.
    const HWND box = item(controls_.resultBox);
    if (ResultView* view = ResultView::from(box)) view->showText(result_);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void GeneratorPage::clearResult() {
    // Read first, so that writing the controls at the end puts back what the user typed and not
    // older copies.
    readControls();
    std::string().swap(result_);  // its memory too: the largest result takes some 100 MB
    showResultText();
    writeControls();
}
