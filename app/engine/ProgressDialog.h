#pragma once

#include <memory>
#include <vector>

#include "app/engine/GenerationListener.h"
#include "app/engine/GenerationWorker.h"
#include "app/framework/Dialog.h"
#include "app/resources/resource.h"

// "Password/Number Generator": the small modeless window that watches one job. Its
// initialisation starts the job it was given on a worker thread; the job's notices and questions
// are shown from here; Cancel asks before stopping; the end of the job hands the output to the
// page that asked for it and closes the window.
class ProgressDialog : public Dialog {
  public:
    static constexpr int kTemplate = IDD_PROGRESS;

    ProgressDialog() : Dialog(kTemplate) {}
    ~ProgressDialog() override;

    // Opens the window, owned by `owner` (the main window) and centred on it so it never slips
    // behind, and runs `job` for `requester`, which is handed the job's text at its end; the
    // generation controls of every listener are off until then. False when no job could start.
    bool startJob(std::unique_ptr<GenerationWorker> job, GenerationListener& requester,
                  std::vector<GenerationListener*> listeners, HWND owner);
    // True from the start of a job until its text has been handed over.
    bool jobRunning() const { return worker_ != nullptr; }
    GenerationWorker* runningWorker() const { return worker_.get(); }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    void onCancel() override { confirmCancel(); }
    // Enter: the window has no OK; only the job's end or a confirmed stop closes it, which gives
    // every page its controls back.
    void onOk() override {}
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void centreOnOwner();
    void confirmCancel();
    void finish();
    void enableGenerationControls(bool enabled);

    GenerationListener* requester_ = nullptr;
    std::vector<GenerationListener*> listeners_;
    std::unique_ptr<GenerationWorker> worker_;
    bool questionOpen_ = false;
    bool finishPending_ = false;
};
