#include "app/shell/ProgramPages.h"

#include "app/framework/MessageBoxes.h"
#include "app/framework/SystemError.h"

ProgramPages::ProgramPages(Installation& installation, SettingsPageHost& settingsHost,
                           PasswordGeneratorPageHost& passwordHost)
    : installation_(installation),
      settingsPage_(installation, settingsHost),
      storedPasswordsPage_(installation),
      rulesPage_(installation.settings()),
      passwordPage_(installation, passwordHost),
      numberPage_(installation.settings()),
      importExportPage_(installation) {
    passwordPage_.shareJobsWith(numberPage_);
}

void ProgramPages::create(HWND host, int firstPageId) {
    host_ = host;
    page(firstPageId);
    // The main window brings the first page up to the data once the store has started; a page
    // created later is brought up to it as it is created.
    catchUp_ = true;
}

void ProgramPages::createPage(Page& page) {
    const int id = page.descriptor().id;
    if (!host_ || released_ || byId_.count(id)) return;
    if (!page.create(host_))
        report(nullptr, Severity::error,
               L"Page " + std::to_wstring(page.templateId()) + L" could not be created: " +
                   systemErrorText(GetLastError()));
    byId_[id] = &page;
    if (!catchUp_) return;
    // A page created now shows the data and the lock as they are, as the pages created before it
    // were kept showing them.
    page.updateUnlockControls();
    if (!installation_.isLocked()) page.refresh();
}

std::vector<PageDescriptor> ProgramPages::descriptors() const {
    std::vector<PageDescriptor> descriptors;
    for (const Page* page : all_) descriptors.push_back(page->descriptor());
    return descriptors;
}

Page* ProgramPages::page(int pageId) {
    for (Page* page : all_) {
        if (page->descriptor().id != pageId) continue;
        createPage(*page);
        return page;
    }
    return nullptr;
}
