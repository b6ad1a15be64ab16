#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/engine/GenerationListener.h"
#include "app/engine/ProgressDialog.h"
#include "app/framework/Page.h"
#include "core/AppSettings.h"

// A number box of a generator page with its up-down: the settings field it edits at once and the
// range the up-down offers.
struct GeneratorBox {
    int boxId;
    int upDownId;
    std::int32_t AppSettings::*field;
    std::int32_t low;
    std::int32_t high;
    // The value a box keeps when it loses the focus; null: the nearest value in low..high.
    std::int32_t (*kept)(std::int32_t typed) = nullptr;
};

// A check box of a generator page and the settings field it edits at once.
struct GeneratorOption {
    int checkId;
    std::int32_t AppSettings::*field;
};

// What tells the password page and the number page apart.
struct GeneratorControls {
    int jobKind;  // the value of requestedJob and runningJob for this page's job
    int resultBox;
    int generate;
    int generateAndCopy;
    int copy;
    int clear;
    // The password page hides its result box while its job runs; the number page keeps it shown.
    bool hideResultDuringJob;
    std::vector<GeneratorBox> boxes;
    std::vector<GeneratorOption> options;
    // Disabled on both pages while any job runs.
    std::vector<int> generationControls;
    // Asked when the program exits while this page's job runs.
    const wchar_t* exitCaption;
    const wchar_t* exitQuestion;
};

// What the password and the number generator pages share: boxes, up-downs and options driven from
// one table, the result box and its text, the progress dialog of their jobs, copying and clearing,
// and the controls a running job disables on both pages.
class GeneratorPage : public Page, public GenerationListener {
  public:
    GeneratorPage(int templateId, const PageDescriptor& descriptor, AppSettings& settings,
                  GeneratorControls controls);

    // Only one job runs at a time among the pages that share their jobs, and while it runs the
    // generation controls of all of them are disabled.
    void shareJobsWith(GeneratorPage& other);

    // GenerationListener
    void enableGenerationControls(bool enabled) override;
    // The output of a finished job arrives here (interface thread).
    void onGenerationFinished() override;

    // "Generate" (copy 0) and "Generate and Copy" (copy 1).
    void generate(bool copy);
    void startGeneration();
    void copyResult();
    bool confirmExit(HWND owner) override;
    // The progress dialog while this page's job runs, else null.
    HWND progressWindow() const { return progress.exists() ? progress.hwnd() : nullptr; }
    const std::string& resultBoxText() const { return resultBoxText_; }
    std::int32_t copyAfterGeneration = 0;
    // True from a job's request until its output has been handed over.
    bool jobRunning() const;

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onCommand(int id, int code, HWND control) override;

    // Shows resultBoxText in the result box (which reads it where it lies) and redraws it at once.
    void showResultText();
    void clearResult();
    // Every box and option that differs from the settings is stored in them.
    void storeChangedValues();
    // After the page's values were stored in the settings.
    virtual void onValuesStored() {}

    AppSettings& settings_;
    std::string resultBoxText_;
    ProgressDialog progress;

  private:
    // A box that lost the focus must hold its kept value: a changed value goes through the box's
    // up-down, whose change notification stores it, and then the controls are written.
    void keepBoxValue(std::size_t row);

    const GeneratorControls controls_;
    // This page and the pages it shares its jobs with.
    std::vector<GeneratorPage*> jobGroup_{this};
    // The page's copy of each box's and each option's value, in the order of the table.
    std::vector<std::int32_t> boxValues_;
    std::vector<std::int32_t> optionValues_;
};
