#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "app/framework/Handles.h"
#include "core/engine/JobHost.h"
#include "core/engine/RandomSource.h"

// One generation job on a thread of its own. The job reports through this host: progress goes to
// the dialog's bar, its notices and questions are sent to the dialog, which shows them on the
// interface thread, and the stop flag is also where a paused job waits. At the end the worker
// posts WM_GENERATION_FINISHED to the progress dialog and touches nothing else: the dialog takes
// the output on the interface thread. A job that runs out of memory ends as a failed job, said in a
// box, and the program goes on.
class GenerationWorker : public JobHost {
  public:
    GenerationWorker() = default;
    ~GenerationWorker() override;
    GenerationWorker(const GenerationWorker&) = delete;
    GenerationWorker& operator=(const GenerationWorker&) = delete;

    HWND progressDialog = nullptr;
    HWND progressBar = nullptr;

    // Creates the thread suspended, then lets it run.
    bool start();
    // Waits for the thread to end, answering what the worker sends this thread meanwhile.
    void join();

    void requestStop() {
        stop_ = true;
        resume();
    }
    void pause();
    void resume();
    // True once a stop has been asked for or the job has ended.
    bool stopping() const { return stop_; }
    // The job's text, complete once WM_GENERATION_FINISHED has been posted.
    std::string takeOutput() { return std::move(output_); }

    // JobHost
    void setProgressRange(std::int32_t total) override;
    void setProgressPosition(std::int32_t position) override;
    bool stopRequested() override;
    void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                        PromptIcon icon) override;
    bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                  PromptIcon icon) override;

  protected:
    virtual std::string runJob(IndexSource& source) = 0;

  private:
    static DWORD WINAPI threadMain(LPVOID self);
    void run();
    // Says the job could not get its memory; the job then ends without output.
    void failForMemory();
    bool sendBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                 PromptIcon icon, bool question);

    KernelHandle thread_;
    std::atomic<bool> stop_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    bool paused_ = false;
    std::string output_;
    std::int32_t total_ = 0;
    std::int32_t shownPosition_ = -1;
    ULONGLONG shownAt_ = 0;
};
