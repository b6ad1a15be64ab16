#pragma once

#include <memory>

#include "app/engine/GenerationWorker.h"
#include "app/framework/Dialog.h"
#include "app/resources/resource.h"
#include "core/AppSettings.h"

class GeneratorPage;

// "Password/Number Generator": the small modeless window that watches one job. Its
// initialisation starts the job the page asked for (requestedJob) on a worker thread; Cancel asks
// before stopping; the end of the job hands the output to the page and closes the window.
class CWindowProgress : public Dialog {
  public:
    static constexpr int kTemplate = IDD_PROGRESS;

    explicit CWindowProgress(AppSettings& settings) : Dialog(kTemplate), settings_(settings) {}
    ~CWindowProgress() override;

    // Opens the window (no parent) and starts the job; false when no job could start.
    bool startJob(GeneratorPage& requester);
    GenerationWorker* runningWorker() const { return worker_.get(); }

  protected:
    BOOL onInitDialog() override;
    bool onCommand(int id, int code, HWND control) override;
    void onCancel() override { confirmCancel(); }
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void confirmCancel();
    void finish();

    AppSettings& settings_;
    GeneratorPage* requester_ = nullptr;
    std::unique_ptr<GenerationWorker> worker_;
    bool questionOpen_ = false;
    bool finishPending_ = false;
};
