#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/UserPrompt.h"

// The program's notice box and Yes/No box. Everything reports through these two, so tests can
// answer them: a responder installed with setMessageBoxResponder takes every box instead of the
// real dialogs.
struct MessageBoxRequest {
    HWND parent;
    std::wstring caption;
    std::wstring frameTitle;
    std::wstring text;
    int icon;
    bool question;
};

class MessageBoxResponder {
  public:
    virtual ~MessageBoxResponder() = default;
    // The answer to a question (true: Yes); ignored for notices.
    virtual bool respond(const MessageBoxRequest& request) = 0;
};

// Installs a responder (nullptr: the real boxes again). Not owned.
void setMessageBoxResponder(MessageBoxResponder* responder);

void showMessageBox(HWND parent, std::wstring_view caption, std::wstring_view frameTitle,
                    std::wstring_view text, int icon = kNoticeIcon);
bool askYesNo(HWND parent, std::wstring_view caption, std::wstring_view frameTitle, std::wstring_view text,
              int icon = kQuestionIcon);

// The core's reports, shown in the program's boxes with `parent` as their owner.
class WindowPrompt : public UserPrompt {
  public:
    explicit WindowPrompt(HWND parent = nullptr) : parent_(parent) {}
    void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                        int icon) override;
    bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                  int icon) override;

  private:
    HWND parent_;
};
