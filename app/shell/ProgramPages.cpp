#include "app/shell/ProgramPages.h"

#include "app/shell/AppMessages.h"

ProgramPages::ProgramPages(AppSettings& settings, const StoredPasswordsStore& store)
    : storedPasswordsPage_(settings, store),
      passwordPage_(settings),
      numberPage_(settings),
      importExportPage_(settings, store) {}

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
        page->createModeless(host);
        byId_[id] = page;
    }
}

Page* ProgramPages::find(int pageId) const {
    const auto found = byId_.find(pageId);
    return found == byId_.end() ? nullptr : found->second;
}
