#include "app/engine/GenerationWorker.h"

#include <commctrl.h>

#include <new>
#include <stdexcept>

#include "app/engine/GenerationMessages.h"

namespace {
constexpr const char* kNotEnoughMemoryForJob = "Not enough memory for this job.";
// Some 30 moves of the bar a second: as smooth as the eye follows.
constexpr ULONGLONG kProgressPeriodMs = 30;
}  // namespace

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

// The worker may be sending a box to this thread's dialog: sent messages are taken while waiting,
// or the two threads would wait for each other.
void GenerationWorker::join() {
    if (!thread_) return;
    const HANDLE thread = thread_.get();
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message{};
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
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

// The thread's boundary: a job that cannot get its memory (the largest reserves about 100 MB at
// its start) ends as a failed job, its memory given back as the exception unwinds, and the program
// goes on; nothing may leave the thread, where it would end the process with unsaved edits.
void GenerationWorker::run() {
    try {
        SecureRandom source;
        output_ = runJob(source);
    } catch (const std::bad_alloc&) {
        failForMemory();
    } catch (const std::length_error&) {
        // A size beyond what a string can hold: more memory than there is, too.
        failForMemory();
    }
    stop_ = true;
    PostMessageW(progressDialog, WM_GENERATION_FINISHED, 0, 0);
}

void GenerationWorker::failForMemory() {
    std::string().swap(output_);
    report(Severity::error, kNotEnoughMemoryForJob);
}

void GenerationWorker::setProgressRange(std::int32_t total) {
    total_ = total;
    PostMessageW(progressBar, PBM_SETRANGE32, 0, total);
}

// The bar moves at most every kProgressPeriodMs, and to its end: each post is a trip through the
// system (under Wine its server) and a turn of the interface thread, and the 500 posts of the
// largest job slowed it by half and kept the interface thread behind at its end.
void GenerationWorker::setProgressPosition(std::int32_t position) {
    const ULONGLONG now = GetTickCount64();
    if (position != total_ && shownPosition_ >= 0 && now - shownAt_ < kProgressPeriodMs) return;
    shownPosition_ = position;
    shownAt_ = now;
    PostMessageW(progressBar, PBM_SETPOS, position, 0);
}

bool GenerationWorker::stopRequested() {
    std::unique_lock lock(pauseMutex_);
    pauseChanged_.wait(lock, [this] { return !paused_; });
    return stop_;
}

// The job waits for the answer; a dialog that is gone answers No.
bool GenerationWorker::sendBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                               PromptIcon icon, bool question) {
    JobBox box{std::string(caption), std::string(frameTitle), std::string(text), icon, question, false};
    SendMessageW(progressDialog, WM_GENERATION_BOX, 0, reinterpret_cast<LPARAM>(&box));
    return box.answer;
}

void GenerationWorker::showMessageBox(std::string_view caption, std::string_view frameTitle,
                                      std::string_view text, PromptIcon icon) {
    sendBox(caption, frameTitle, text, icon, false);
}

bool GenerationWorker::askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                                PromptIcon icon) {
    return sendBox(caption, frameTitle, text, icon, true);
}
