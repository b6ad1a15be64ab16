/*
 * Runs the two buttons of the page: each clears the note, stops if the list is locked, asks for a
 * file, hands the path to the Installation and writes a note when that succeeds. Import branches
 * once more, by the chosen file type or the file's extension, to the CSV reader. A finished import
 * also sends the main window a command; an export does not, as it leaves the list as it was.
 */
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
    // A page is a child window, so GA_ROOT climbs its parent chain to the top-level window.
    return GetAncestor(page, GA_ROOT);
}

// "3 stored passwords": the count a finished import or export moved.
std::wstring recordCount(int count) {
    return std::to_wstring(count) + (count == 1 ? L" stored password" : L" stored passwords");
}

// The chosen path with spaces at its ends removed, as the readers and the writer remove them.
std::filesystem::path trimmedPath(const std::wstring& chosen) {
    const auto first = chosen.find_first_not_of(L' ');
    const auto last = chosen.find_last_not_of(L' ');
    // A name of nothing but spaces gives an empty path; without this test, substr would get npos
    // as its start and throw.
    if (first == std::wstring::npos) return {};
    return std::filesystem::path(chosen.substr(first, last - first + 1));
}

// The file's name as the note shows it.
std::wstring shownFileName(const std::wstring& chosen) {
    return trimmedPath(chosen).filename().wstring();
}

}  // namespace

ImportExportPage::ImportExportPage(Installation& installation)
    : Page(kTemplate, kDescriptor), installation_(installation) {}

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

void ImportExportPage::showDoneNote(const std::wstring& text) {
    SetDlgItemTextW(hwnd(), IDC_IMPEXP_DONE_NOTE, text.c_str());
}

void ImportExportPage::importFile() {
    // Emptied first, so that a cancelled, refused or failed run does not leave the previous run's
    // success under the buttons.
    showDoneNote(L"");
    WindowPrompt prompt(hwnd());
    if (refuseWhileLocked(installation_.lockState(), prompt)) return;
    const auto chosen = askFileName(hwnd(), fileRequest(false, kImportChoices, nullptr));
    if (!chosen) return;
    // The extension wins over the chosen file type: a .csv picked under another type still goes to
    // the CSV reader. The path is trimmed first, so a space after the extension does not hide it.
    if (chosen->choice == kCsvImportChoice || isCsvPath(trimmedPath(chosen->path))) {
        importCsvFile(chosen->path);
        return;
    }
    // An import appends, so the number of new records is the difference in size: 12 before and 15
    // after reads "3 stored passwords".
    const auto countBefore = static_cast<int>(installation_.records().size());
    if (!installation_.importRecords(std::filesystem::path(chosen->path),
                                     importLayoutForChoice(chosen->choice), prompt))
        return;
    showDoneNote(L"Imported " + recordCount(static_cast<int>(installation_.records().size()) - countBefore) +
                 L" from " + shownFileName(chosen->path) + L".");
    // Sent after the note is set and only on success; SendMessageW returns once the main window
    // has dealt with it.
    SendMessageW(mainWindowOf(hwnd()), WM_COMMAND, MAKEWPARAM(IDM_IMPORT_DONE, 0), 0);
}

void ImportExportPage::importCsvFile(const std::wstring& chosen) {
    WindowPrompt prompt(hwnd());
    CsvImportSummary summary;
    // The summary is filled by the call and read only after it succeeds.
    if (!installation_.importCsvRecords(std::filesystem::path(chosen), prompt, summary)) return;
    showDoneNote(L"Imported " + recordCount(static_cast<int>(summary.added)) + L" from " +
                 shownFileName(chosen) + L": " + widen(csvImportSummaryText(summary)) + L".");
    SendMessageW(mainWindowOf(hwnd()), WM_COMMAND, MAKEWPARAM(IDM_IMPORT_DONE, 0), 0);
}

void ImportExportPage::exportFile() {
    showDoneNote(L"");
    WindowPrompt prompt(hwnd());
    if (refuseWhileLocked(installation_.lockState(), prompt)) return;
    FileDialogRequest request = fileRequest(true, kExportChoices, kExportDefaultExtension);
    // Replacing a file of the user's without a word would lose it.
    request.askBeforeReplacing = true;
    const auto chosen = askFileName(hwnd(), request);
    if (!chosen) return;
    if (!installation_.exportRecords(std::filesystem::path(chosen->path), prompt)) return;
    showDoneNote(L"Exported " + recordCount(static_cast<int>(installation_.records().size())) + L" to " +
                 shownFileName(chosen->path) + L".");
}
