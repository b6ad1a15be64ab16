#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "app/resources/resource.h"
#include "core/UserPrompt.h"

// The program's notice box and Yes/No box. Everything reports through these two, so tests can
// answer them: a responder installed with setMessageBoxResponder takes every box instead of the
// real dialogs.
struct MessageBoxRequest {
    HWND parent;
    std::wstring caption;
    std::wstring frameTitle;
    std::wstring text;
    int icon;  // icon resource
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

// `icon`: the icon resource beside the text.
void showMessageBox(HWND parent, std::wstring_view caption, std::wstring_view frameTitle,
                    std::wstring_view text, int icon = IDI_MESSAGE_NOTICE);
bool askYesNo(HWND parent, std::wstring_view caption, std::wstring_view frameTitle, std::wstring_view text,
              int icon = IDI_MESSAGE_QUESTION);

// A report of `severity`, under its caption with the notice icon.
void report(HWND parent, Severity severity, std::wstring_view text);
// A Yes/No question under the warning caption with the question icon; true for Yes.
bool confirm(HWND parent, std::wstring_view text);

// The icon resource the program shows for each of the core's icons.
int iconResource(PromptIcon icon);

// The same boxes with one of the core's icons, which would otherwise pass as a resource number.
inline void showMessageBox(HWND parent, std::wstring_view caption, std::wstring_view frameTitle,
                           std::wstring_view text, PromptIcon icon) {
    showMessageBox(parent, caption, frameTitle, text, iconResource(icon));
}
inline bool askYesNo(HWND parent, std::wstring_view caption, std::wstring_view frameTitle,
                     std::wstring_view text, PromptIcon icon) {
    return askYesNo(parent, caption, frameTitle, text, iconResource(icon));
}

// The core's reports, shown in the program's boxes with `parent` as their owner.
class WindowPrompt : public UserPrompt {
  public:
    explicit WindowPrompt(HWND parent = nullptr) : parent_(parent) {}
    void showMessageBox(std::string_view caption, std::string_view frameTitle, std::string_view text,
                        PromptIcon icon) override;
    bool askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                  PromptIcon icon) override;

  private:
    HWND parent_;
};
