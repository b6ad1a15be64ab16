#pragma once

#include <string_view>

// The picture beside a box's text. The core names only what a box is; the program maps each to
// its own icon resource.
enum PromptIcon : int { kNoticeIcon, kQuestionIcon };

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
};
