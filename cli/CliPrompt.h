#pragma once

#include <ostream>

#include "core/engine/JobHost.h"

// Reports a job's boxes on stderr. Questions are answered Yes only when the user said so with
// --yes; the answer is stated, so a script's log shows why output is shorter than asked.
class CliPrompt final : public JobHost {
  public:
    CliPrompt(std::ostream& err, bool answerYes) : err_(err), answerYes_(answerYes) {}

    void showMessageBox(std::string_view caption, std::string_view, std::string_view text,
                        PromptIcon) override {
        err_ << "tokenwerk: " << caption << ": " << text << '\n';
        warned_ = true;
    }
    bool askYesNo(std::string_view caption, std::string_view, std::string_view text, PromptIcon) override {
        err_ << "tokenwerk: " << caption << ": " << text
             << (answerYes_ ? " Yes (--yes)\n" : " No (use --yes to go on)\n");
        if (!answerYes_) declined_ = true;
        return answerYes_;
    }
    void setProgressRange(std::int32_t) override {}
    void setProgressPosition(std::int32_t) override {}
    bool stopRequested() override { return false; }

    bool troubled() const { return warned_ || declined_; }

  private:
    std::ostream& err_;
    bool answerYes_;
    bool warned_ = false;
    bool declined_ = false;
};
