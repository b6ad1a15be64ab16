#include "app/storedpasswords/ImportExportPage.h"

#include <filesystem>
#include <span>

#include "app/framework/FileDialogs.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "core/storage/ImportExport.h"

namespace {

FileDialogRequest fileRequest(bool save, std::span<const FileChoice> choices, const char* defaultExtension) {
    FileDialogRequest request;
    request.save = save;
    for (const FileChoice& choice : choices)
        request.choices.emplace_back(widen(choice.text), widen(choice.pattern));
    if (defaultExtension) request.defaultExtension = widen(defaultExtension);
    return request;
}

// Import and Export report to the main window, the owner of every page.
HWND mainWindowOf(HWND page) {
    return GetAncestor(page, GA_ROOT);
}

}  // namespace

ImportExportPage::ImportExportPage(AppSettings& settings, const StoredPasswordsStore& store)
    : Page(kTemplate, kDescriptor), settings_(settings), store_(store) {}

bool ImportExportPage::onButtonClicked(int id) {
    switch (id) {
        case IDC_IMPEXP_IMPORT:
            importFile();
            return true;
        case IDC_IMPEXP_EXPORT:
            exportFile();
            return true;
        default:
            return false;
    }
}

void ImportExportPage::importFile() {
    WindowPrompt prompt(hwnd());
    if (refuseWhileLocked(store_.lockState(), prompt)) return;
    const auto chosen = askFileName(hwnd(), fileRequest(false, kImportChoices, nullptr));
    if (!chosen) return;
    if (!importStoredPasswordsFromFile(settings_, std::filesystem::path(chosen->path),
                                       importLayoutForChoice(chosen->choice), prompt))
        return;
    SendMessageW(mainWindowOf(hwnd()), WM_COMMAND, MAKEWPARAM(IDM_IMPORT_DONE, 0), 0);
}

void ImportExportPage::exportFile() {
    WindowPrompt prompt(hwnd());
    if (refuseWhileLocked(store_.lockState(), prompt)) return;
    FileDialogRequest request = fileRequest(true, kExportChoices, kExportDefaultExtension);
    // Replacing a file of the user's without a word would lose it.
    request.askBeforeReplacing = true;
    const auto chosen = askFileName(hwnd(), request);
    if (!chosen) return;
    exportStoredPasswordsToFile(settings_, std::filesystem::path(chosen->path), prompt);
}
