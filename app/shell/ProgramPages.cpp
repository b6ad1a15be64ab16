#include "app/shell/ProgramPages.h"

#include "app/shell/Globals.h"

#include "app/framework/MessageBoxes.h"
#include "app/framework/SystemError.h"
#include "app/shell/AppMessages.h"

ProgramPages::ProgramPages(AppSettings& settings, StoredPasswordsStore& store)
    : settingsPage_(settings, store),
      storedPasswordsPage_(settings, store),
      rulesPage_(settings),
      passwordPage_(settings, appPreferences()),
      numberPage_(settings),
      importExportPage_(settings, store) {
    passwordPage_.shareJobsWith(numberPage_);
}

void ProgramPages::create(HWND host) {
    const std::pair<int, Page*> pages[] = {
        {kPageAbout, &aboutPage_},
        {kPageSettings, &settingsPage_},
        {kPageHelp, &helpPage_},
        {kPageStoredPasswords, &storedPasswordsPage_},
        {kPageRules, &rulesPage_},
        {kPagePasswordGenerator, &passwordPage_},
        {kPageNumberGenerator, &numberPage_},
        {kPageImportExport, &importExportPage_},
    };
    for (const auto& [id, page] : pages) {
        if (!page->create(host))
            showMessageBox(nullptr, L"Error", L"",
                           L"Page " + std::to_wstring(page->templateId()) + L" could not be created: " +
                               systemErrorText(GetLastError()));
        byId_[id] = page;
    }
}

Page* ProgramPages::find(int pageId) const {
    const auto found = byId_.find(pageId);
    return found == byId_.end() ? nullptr : found->second;
}
