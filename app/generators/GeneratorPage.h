#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/engine/CWindowProgress.h"
#include "app/framework/DataExchange.h"
#include "app/framework/Page.h"
#include "core/AppSettings.h"

// What the password and the number generator pages share: the result box and its text, the
// progress dialog of their jobs, copying and clearing, and the controls a running job disables
// on both pages.
class GeneratorPage : public Page {
  public:
    GeneratorPage(int templateId, AppSettings& settings, int resultBoxId,
                  std::vector<int> generationControls);
    ~GeneratorPage() override;

    // While a job runs, the generation controls of both pages are disabled.
    static void enableGenerationControlsOfAll(bool enabled);

    // The output of a finished job arrives here (interface thread).
    virtual void onGenerationFinished();
    void copyResult();
    // The progress dialog while this page's job runs, else null.
    HWND progressWindow() const { return progress.exists() ? progress.hwnd() : nullptr; }
    const std::string& resultBoxText() const { return resultBoxText_; }
    std::int32_t copyAfterGeneration = 0;
    // True from a job's request until its output has been handed over.
    bool jobRunning() const;

  protected:
    // Starts the job `kind` (1 passwords, 2 numbers); false when it could not start.
    bool openProgress(std::int32_t kind);
    // Puts resultBoxText into the result box and redraws it at once.
    void showResultText();
    void clearResult();
    void setupUpDown(int upDownId, int boxId, std::int32_t low, std::int32_t high, std::int32_t position);
    // A box that lost the focus must hold `kept`: a changed value goes through the box's up-down,
    // whose change notification stores it, and then the controls are written.
    void keepBoxValue(int upDownId, std::int32_t& value, std::int32_t kept);

    AppSettings& settings_;
    DataExchange exchange_;
    std::string resultBoxText_;
    CWindowProgress progress;
    const int resultBoxId_;

  private:
    std::vector<int> generationControls_;
};
