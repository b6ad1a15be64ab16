#include "app/engine/GenerationWorker.h"

#include <commctrl.h>

#include "app/framework/MessageBoxes.h"
#include "app/shell/AppMessages.h"

GenerationWorker::~GenerationWorker() {
    requestStop();
    join();
}

bool GenerationWorker::start() {
    thread_.reset(CreateThread(nullptr, 0, &GenerationWorker::threadMain, this, CREATE_SUSPENDED, nullptr));
    if (!thread_) return false;
    ResumeThread(thread_.get());
    return true;
}

void GenerationWorker::join() {
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
}

void GenerationWorker::pause() {
    std::lock_guard lock(pauseMutex_);
    paused_ = true;
}

void GenerationWorker::resume() {
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
}

DWORD WINAPI GenerationWorker::threadMain(LPVOID self) {
    static_cast<GenerationWorker*>(self)->run();
    return 0;
}

void GenerationWorker::run() {
    SecureRandom source;
    output_ = runJob(source);
    stop_ = true;
    PostMessageW(progressDialog, WM_GENERATION_FINISHED, 0, 0);
}

void GenerationWorker::setProgressRange(std::int32_t total) {
    total_ = total;
    PostMessageW(progressBar, PBM_SETRANGE32, 0, total);
}

// Only the steps the bar can show are posted: a job of 99,999 values would otherwise flood the
// interface thread with messages it cannot draw anyway.
void GenerationWorker::setProgressPosition(std::int32_t position) {
    const std::int32_t step = total_ > 500 ? total_ / 500 : 1;
    if (position != total_ && shownPosition_ >= 0 && position - shownPosition_ < step) return;
    shownPosition_ = position;
    PostMessageW(progressBar, PBM_SETPOS, position, 0);
}

bool GenerationWorker::stopRequested() {
    std::unique_lock lock(pauseMutex_);
    pauseChanged_.wait(lock, [this] { return !paused_; });
    return stop_;
}

// The job's boxes have no owner window.
void GenerationWorker::showMessageBox(std::string_view caption, std::string_view frameTitle,
                                      std::string_view text, int icon) {
    WindowPrompt().showMessageBox(caption, frameTitle, text, icon);
}

bool GenerationWorker::askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                                int icon) {
    return WindowPrompt().askYesNo(caption, frameTitle, text, icon);
}
