#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The system's open-file and save-file dialogs. Tests take them through a responder, as they take
// the message boxes; one test drives the real dialogs.
struct FileDialogRequest {
    bool save = false;
    // The list of file types: shown text and pattern, in order.
    std::vector<std::pair<std::wstring, std::wstring>> choices;
    std::wstring defaultExtension;  // empty: none
    // A save that names an existing file asks the user before it replaces it.
    bool askBeforeReplacing = false;
};

struct ChosenFile {
    std::wstring path;
    int choice = 1;  // 1-based position of the file type chosen
};

class FileDialogResponder {
  public:
    virtual ~FileDialogResponder() = default;
    // The file chosen, or nothing for Cancel.
    virtual std::optional<ChosenFile> respond(HWND owner, const FileDialogRequest& request) = 0;
};

// Installs a responder (nullptr: the real dialogs again). Not owned.
void setFileDialogResponder(FileDialogResponder* responder);

// Shows the open or save dialog owned by `owner`; nothing when the user cancelled.
std::optional<ChosenFile> askFileName(HWND owner, const FileDialogRequest& request);
