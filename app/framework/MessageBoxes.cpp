/*
 * Brings notices and questions down to two functions, showMessageBox and askYesNo, which ask the
 * installed responder first and otherwise run a modal box. report and confirm add the caption and
 * icon, and WindowPrompt converts the core's narrow text to wide. The responder pointer is the
 * only shared state.
 */
#include "app/framework/MessageBoxes.h"

#include <atomic>

#include "app/framework/MessageBoxDialog.h"
#include "app/framework/QuestionBox.h"
#include "app/framework/Text.h"

namespace {
// Boxes may be shown from a generation worker as well as from the interface thread.
std::atomic<MessageBoxResponder*> responder{nullptr};
}  // namespace

void setMessageBoxResponder(MessageBoxResponder* newResponder) {
    responder = newResponder;
}

void showMessageBox(HWND parent, std::wstring_view caption, std::wstring_view frameTitle,
                    std::wstring_view text, int icon) {
    MessageBoxRequest request{
        parent, std::wstring(caption), std::wstring(frameTitle), std::wstring(text), icon, false};
    // Reads the atomic once, so the pointer tested is the pointer called even if another thread
    // changes it meanwhile. The responder itself must outlive the call.
    if (MessageBoxResponder* scripted = responder) {
        scripted->respond(request);
        return;
    }
    MessageBoxDialog box(request.caption, request.frameTitle, request.text, icon);
    box.showModal(parent);
}

bool askYesNo(HWND parent, std::wstring_view caption, std::wstring_view frameTitle, std::wstring_view text,
              int icon) {
    MessageBoxRequest request{
        parent, std::wstring(caption), std::wstring(frameTitle), std::wstring(text), icon, true};
    if (MessageBoxResponder* scripted = responder) return scripted->respond(request);
    QuestionBox box(request.caption, request.frameTitle, request.text, icon);
    // Only IDOK counts as Yes; closing the box with any other result means No.
    return box.showModal(parent) == IDOK;
}

void report(HWND parent, Severity severity, std::wstring_view text) {
    showMessageBox(parent, widen(captionOf(severity)), L"", text, iconResource(kNoticeIcon));
}

bool confirm(HWND parent, std::wstring_view text) {
    return askYesNo(parent, widen(captionOf(Severity::warning)), L"", text, iconResource(kQuestionIcon));
}

int iconResource(PromptIcon icon) {
    // Every icon but the question icon gets the notice picture.
    return icon == kQuestionIcon ? IDI_MESSAGE_QUESTION : IDI_MESSAGE_NOTICE;
}

// The leading :: is needed: inside the class the member's name hides the free function.
void WindowPrompt::showMessageBox(std::string_view caption, std::string_view frameTitle,
                                  std::string_view text, PromptIcon icon) {
    ::showMessageBox(parent_, widen(caption), widen(frameTitle), widen(text), iconResource(icon));
}

bool WindowPrompt::askYesNo(std::string_view caption, std::string_view frameTitle, std::string_view text,
                            PromptIcon icon) {
    return ::askYesNo(parent_, widen(caption), widen(frameTitle), widen(text), iconResource(icon));
}
