#include "app/shell/ProgramPages.h"

#include "app/framework/MessageBoxes.h"
#include "app/framework/SystemError.h"

ProgramPages::ProgramPages(AppSettings& settings, StoredPasswordsStore& store)
    : store_(store),
      settingsPage_(settings, store),
      storedPasswordsPage_(settings, store),
      rulesPage_(settings),
      passwordPage_(settings),
      numberPage_(settings),
      importExportPage_(settings, store),
      all_{
          {kPageAbout, &aboutPage_},
          {kPageSettings, &settingsPage_},
          {kPageHelp, &helpPage_},
          {kPageStoredPasswords, &storedPasswordsPage_},
          {kPageRules, &rulesPage_},
          {kPagePasswordGenerator, &passwordPage_},
          {kPageNumberGenerator, &numberPage_},
          {kPageImportExport, &importExportPage_},
      } {
    passwordPage_.shareJobsWith(numberPage_);
}

void ProgramPages::create(HWND host, int firstPageId) {
    host_ = host;
    find(firstPageId);
}

Page* ProgramPages::find(int pageId) {
    const auto found = all_.find(pageId);
    if (found == all_.end()) return nullptr;
    createPage(pageId, *found->second);
    return found->second;
}

void ProgramPages::release() {
    created_.clear();
    released_ = true;
}

void ProgramPages::createPage(int pageId, Page& page) {
    if (!host_ || released_ || created_.count(pageId)) return;
    if (!page.create(host_))
        showMessageBox(nullptr, L"Error", L"",
                       L"Page " + std::to_wstring(page.templateId()) + L" could not be created: " +
                           systemErrorText(GetLastError()));
    created_[pageId] = &page;
    // A page created now shows the data and the lock as they are, as the pages created before it
    // were kept showing them.
    page.updateUnlockControls();
    if (!store_.isLocked()) page.refresh();
}
