#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/GenerationListener.h"
#include "app/engine/ProgressDialog.h"
#include "app/framework/Page.h"
#include "core/SavedSettings.h"

// A number box of a generator page with its up-down: the settings field it edits at once (null for
// a value the page keeps itself, such as the count, which starts at `low`) and the range the up-down
// offers.
struct GeneratorBox {
    int boxId;
    int upDownId;
    std::int32_t SavedSettings::*field;
    std::int32_t low;
    std::int32_t high;
    // The value a box keeps when it loses the focus; null: the nearest value in low..high.
    std::int32_t (*kept)(std::int32_t typed) = nullptr;
};

// A check box of a generator page and the settings field it edits at once.
struct GeneratorOption {
    int checkId;
    bool SavedSettings::*field;
};

// What tells the password page and the number page apart.
struct GeneratorControls {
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
// one table, the progress dialog of their jobs, the result and its box, copying and clearing, and
// the controls a running job disables on both pages. The page holds its result once, as the 8-bit
// text its job produced; the result box shows it where it lies.
class GeneratorPage : public Page, public GenerationListener {
  public:
    GeneratorPage(int templateId, const PageDescriptor& descriptor, SavedSettings& settings,
                  GeneratorControls controls);

    // Only one job runs at a time among the pages that share their jobs, and while it runs the
    // generation controls of all of them are disabled.
    void shareJobsWith(GeneratorPage& other);

    // The boxes and options show the settings' values again (a preset changed them).
    void refresh() override;

    // GenerationListener
    void enableGenerationControls(bool enabled) override;
    // The text of this page's finished job arrives here (interface thread).
    void onGenerationFinished(std::string output) override;

    // "Generate" (copy 0) and "Generate and Copy" (copy 1).
    void generate(bool copy);
    void startGeneration();
    void copyResult();
    bool confirmExit(HWND owner) override;
    // The progress dialog while this page's job runs, else null.
    HWND progressWindow() const { return progress.exists() ? progress.hwnd() : nullptr; }
    // The last job's text, as the result box shows it.
    const std::string& resultBoxText() const { return result_; }
    // The value of a box of the table as the page holds it (the settings hold the others too).
    std::int32_t boxValue(int boxId) const;
    // Sets the value of box `boxId`, in the page and, once it exists, in the box.
    void setBoxValue(int boxId, std::int32_t value);
    std::int32_t copyAfterGeneration = 0;
    // True from a job's request until its output has been handed over, for any page that shares
    // its jobs with this one.
    bool jobRunning() const;

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onCommand(int id, int code, HWND control) override;
    // The page's job, on the values the page and the settings hold now.
    virtual std::unique_ptr<GenerationWorker> makeJob() const = 0;

    // Shows the result in the result box (which reads it where it lies) and redraws it at once.
    void showResultText();
    void clearResult();
    // Every box and option that differs from the settings is stored in them.
    void storeChangedValues();
    // After the page's values were stored in the settings.
    virtual void onValuesStored() {}

    SavedSettings& settings_;
    ProgressDialog progress;

  private:
    void loadValues();
    // The focus goes back to the button that started the job, which was off while it ran: the
    // dialog manager had handed the focus on to "Clear", where the next Space would wipe the result.
    void refocusStartButton();
    int startButton_ = 0;
    // A box that lost the focus must hold its kept value: a changed value goes through the box's
    // up-down, whose change notification stores it, and then the controls are written.
    void keepBoxValue(std::size_t row);

    const GeneratorControls controls_;
    std::string result_;
    // This page and the pages it shares its jobs with.
    std::vector<GeneratorPage*> jobGroup_{this};
    // The page's copy of each box's and each option's value, in the order of the table.
    std::vector<std::int32_t> boxValues_;
    std::deque<bool> optionValues_;  // a deque holds real bools the exchange can bind
};
