#include "app/generators/GeneratorPage.h"

#include <commctrl.h>

#include <algorithm>

#include "app/framework/Text.h"
#include "app/generators/Clipboard.h"

namespace {
std::vector<GeneratorPage*>& allPages() {
    static std::vector<GeneratorPage*> pages;
    return pages;
}
}  // namespace

GeneratorPage::GeneratorPage(int templateId, AppSettings& settings, int resultBoxId,
                             std::vector<int> generationControls)
    : Page(templateId, kGeneratorPageWidth, kGeneratorPageHeight),
      settings_(settings),
      progress(settings),
      resultBoxId_(resultBoxId),
      generationControls_(std::move(generationControls)) {
    allPages().push_back(this);
}

GeneratorPage::~GeneratorPage() {
    std::erase(allPages(), this);
}

void GeneratorPage::enableGenerationControlsOfAll(bool enabled) {
    for (GeneratorPage* page : allPages()) {
        if (!page->exists()) continue;
        for (int id : page->generationControls_) EnableWindow(page->item(id), enabled ? TRUE : FALSE);
    }
}

void GeneratorPage::onGenerationFinished() {
    ShowWindow(item(resultBoxId_), SW_SHOW);
    resultBoxText_ = settings_.resultText;
    showResultText();
    if (copyAfterGeneration == 1) copyResult();
}

void GeneratorPage::copyResult() {
    copyTextToClipboard(hwnd(), resultBoxText_);
}

bool GeneratorPage::jobRunning() const {
    if (settings_.runningJob != 0 || settings_.requestedJob != 0) return true;
    return std::any_of(allPages().begin(), allPages().end(),
                       [](GeneratorPage* page) { return page->progress.exists(); });
}

bool GeneratorPage::openProgress(std::int32_t kind) {
    if (jobRunning()) return false;
    settings_.requestedJob = kind;
    if (!progress.startJob(*this)) {
        settings_.requestedJob = 0;
        return false;
    }
    return true;
}

void GeneratorPage::showResultText() {
    const HWND box = item(resultBoxId_);
    SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(box, widen(resultBoxText_).c_str());
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void GeneratorPage::clearResult() {
    exchange_.fromControls(hwnd());
    settings_.resultText.clear();
    resultBoxText_.clear();
    showResultText();
    exchange_.toControls(hwnd());
}

void GeneratorPage::setupUpDown(int upDownId, int boxId, std::int32_t low, std::int32_t high,
                                std::int32_t position) {
    const HWND upDown = item(upDownId);
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(item(boxId)), 0);
    SendMessageW(upDown, UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    SendMessageW(upDown, UDM_SETPOS32, 0, position);
}

void GeneratorPage::keepBoxValue(int upDownId, std::int32_t& value, std::int32_t kept) {
    if (kept == value) return;
    value = kept;
    SendMessageW(item(upDownId), UDM_SETPOS32, 0, kept);
    exchange_.toControls(hwnd());
}
