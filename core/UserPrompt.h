#pragma once

#include <string_view>

// The picture beside a box's text. The core names only what a box is; the program maps each to
// its own icon resource.
enum PromptIcon : int { kNoticeIcon, kQuestionIcon };

// How grave a report is. Each shows under its own caption, with the notice icon.
enum class Severity { error, warning };

constexpr std::string_view captionOf(Severity severity) {
    return severity == Severity::error ? "Error" : "Warning";
}

// How core code reports to the user: the program shows its message boxes, the command line tool
// prints to stderr and answers from its options, tests record the calls and answer from a script.
class UserPrompt {
  public:
    virtual ~UserPrompt() = default;
    virtual void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                                PromptIcon icon = kNoticeIcon) = 0;
    // True for Yes.
    virtual bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                          PromptIcon icon = kQuestionIcon) = 0;

    // A report of `severity`: its caption and the notice icon.
    void report(Severity severity, std::string_view text) {
        showMessageBox(captionOf(severity), "", text, kNoticeIcon);
    }
    // A Yes/No question: the warning caption and the question icon. True for Yes.
    bool confirm(std::string_view text) {
        return askYesNo(captionOf(Severity::warning), "", text, kQuestionIcon);
    }
};
