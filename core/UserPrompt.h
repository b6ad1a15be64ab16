#pragma once

#include <string_view>

// Icons of the program's own message boxes.
inline constexpr int kNoticeIcon = 201;
inline constexpr int kQuestionIcon = 202;

// How core code reports to the user: the program shows its message boxes, the command line tool
// prints to stderr and answers from its options, tests record the calls and answer from a script.
class UserPrompt {
  public:
    virtual ~UserPrompt() = default;
    virtual void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                                int icon = kNoticeIcon) = 0;
    // True for Yes.
    virtual bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                          int icon = kQuestionIcon) = 0;
};
