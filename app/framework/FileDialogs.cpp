#include "app/framework/FileDialogs.h"

#include <commdlg.h>

#include "app/framework/SystemLibrary.h"

namespace {

FileDialogResponder*& responder() {
    static FileDialogResponder* installed = nullptr;
    return installed;
}

// "text\0pattern\0text\0pattern\0\0", the form the dialogs take their list of file types in.
std::wstring filterText(const FileDialogRequest& request) {
    std::wstring filter;
    for (const auto& [text, pattern] : request.choices) {
        filter += text;
        filter.push_back(L'\0');
        filter += pattern;
        filter.push_back(L'\0');
    }
    filter.push_back(L'\0');
    return filter;
}

// Long enough for any path the system accepts.
constexpr DWORD kPathCapacity = 32768;

}  // namespace

void setFileDialogResponder(FileDialogResponder* installed) {
    responder() = installed;
}

std::optional<ChosenFile> askFileName(HWND owner, const FileDialogRequest& request) {
    if (responder()) return responder()->respond(owner, request);

    const std::wstring filter = filterText(request);
    std::wstring path(kPathCapacity, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCapacity;
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    // Only the folder of a typed path must exist.
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (request.save && request.askBeforeReplacing) dialog.Flags |= OFN_OVERWRITEPROMPT;
    // The common dialogs' library is loaded when a dialog is first shown, not at every start.
    using FileDialogFunction = decltype(&GetOpenFileNameW);
    static const auto openDialog = systemFunction<FileDialogFunction>(L"comdlg32.dll", "GetOpenFileNameW");
    static const auto saveDialog = systemFunction<FileDialogFunction>(L"comdlg32.dll", "GetSaveFileNameW");
    const FileDialogFunction show = request.save ? saveDialog : openDialog;
    if (!show || !show(&dialog)) return std::nullopt;
    path.resize(path.find(L'\0'));
    return ChosenFile{path, static_cast<int>(dialog.nFilterIndex)};
}
