#include "app/engine/ProgressDialog.h"

#include "app/engine/GenerationMessages.h"
#include "app/framework/MessageBoxes.h"

ProgressDialog::~ProgressDialog() {
    if (worker_) {
        worker_->requestStop();
        worker_->join();
    }
}

bool ProgressDialog::startJob(std::unique_ptr<GenerationWorker> job, GenerationListener& requester,
                              std::vector<GenerationListener*> listeners, HWND owner) {
    if (worker_ || !job) return false;
    worker_ = std::move(job);
    requester_ = &requester;
    listeners_ = std::move(listeners);
    if (createModeless(owner)) return true;
    worker_.reset();
    return false;
}

// Centred on the owner while it is on screen; on the work area while the program sits in the
// notification area (a job started by the hot key).
void ProgressDialog::centreOnOwner() {
    const HWND owner = GetWindow(hwnd(), GW_OWNER);
    RECT area{};
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT self{};
    GetWindowRect(hwnd(), &self);
    const int width = self.right - self.left, height = self.bottom - self.top;
    SetWindowPos(hwnd(), nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ProgressDialog::enableGenerationControls(bool enabled) {
    for (GenerationListener* listener : listeners_) listener->enableGenerationControls(enabled);
}

// The job starts first and runs while the pages' controls are turned off: nothing the user does
// reaches the pages before this returns, and the job's end waits in the queue until then.
BOOL ProgressDialog::onInitDialog() {
    centreOnOwner();
    enableItem(IDC_PROGRESS_CANCEL, true);
    worker_->progressDialog = hwnd();
    worker_->progressBar = item(IDC_PROGRESS_BAR);
    if (!worker_->start()) {
        // No thread: end as a job that produced nothing would.
        PostMessageW(hwnd(), WM_GENERATION_FINISHED, 0, 0);
    }
    enableGenerationControls(false);
    return TRUE;
}

bool ProgressDialog::onButtonClicked(int id) {
    if (id != IDC_PROGRESS_CANCEL) return false;
    confirmCancel();
    return true;
}

INT_PTR ProgressDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GENERATION_FINISHED:
            finish();
            return TRUE;
        case WM_GENERATION_STOP:
            if (worker_) worker_->requestStop();
            return TRUE;
        case WM_GENERATION_SUSPEND:
            if (worker_) worker_->pause();
            return TRUE;
        case WM_GENERATION_RESUME:
            if (worker_) worker_->resume();
            return TRUE;
        case WM_GENERATION_BOX: {
            // The job's own boxes, without an owner. A job told to stop is asked nothing more:
            // its question counts as No, which stops it as well.
            auto& box = *reinterpret_cast<JobBox*>(lParam);
            if (worker_ && worker_->stopping()) return TRUE;
            WindowPrompt prompt;
            if (box.question)
                box.answer = prompt.askYesNo(box.caption, box.frameTitle, box.text, box.icon);
            else
                prompt.showMessageBox(box.caption, box.frameTitle, box.text, box.icon);
            return TRUE;
        }
        default:
            return Dialog::onMessage(message, wParam, lParam);
    }
}

// Cancel, Esc and the close box: the job waits while the question is open.
void ProgressDialog::confirmCancel() {
    if (!worker_ || questionOpen_) return;
    worker_->pause();
    questionOpen_ = true;
    const bool stop = confirm(hwnd(), L"Do you want to stop the process?");
    questionOpen_ = false;
    if (stop) worker_->requestStop();
    worker_->resume();
    // A job that had passed its last check before the pause ended meanwhile.
    if (finishPending_) finish();
}

// The end of every job, on the interface thread: the job is over, the controls come back, and the
// page that asked for it is handed its text, which it shows (and maybe copies).
void ProgressDialog::finish() {
    if (!worker_) return;
    if (questionOpen_) {
        finishPending_ = true;
        return;
    }
    finishPending_ = false;
    worker_->join();
    std::string output = worker_->takeOutput();
    worker_.reset();
    enableGenerationControls(true);
    GenerationListener* requester = requester_;
    close(0);
    if (requester) requester->onGenerationFinished(std::move(output));
}
