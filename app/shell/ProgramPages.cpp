#include "app/shell/ProgramPages.h"

#include "app/framework/MessageBoxes.h"
#include "app/framework/SystemError.h"

ProgramPages::ProgramPages(AppSettings& settings, StoredPasswordsStore& store, SettingsPageHost& settingsHost)
    : settingsPage_(settings, store, settingsHost),
      storedPasswordsPage_(settings, store),
      rulesPage_(settings),
      passwordPage_(settings),
      numberPage_(settings),
      importExportPage_(settings, store) {
    passwordPage_.shareJobsWith(numberPage_);
}

void ProgramPages::create(HWND host) {
    for (Page* page : all_) {
        if (!page->create(host))
            report(nullptr, Severity::error,
                   L"Page " + std::to_wstring(page->templateId()) + L" could not be created: " +
                       systemErrorText(GetLastError()));
        byId_[page->descriptor().id] = page;
    }
}

std::vector<PageDescriptor> ProgramPages::descriptors() const {
    std::vector<PageDescriptor> descriptors;
    for (const Page* page : all_) descriptors.push_back(page->descriptor());
    return descriptors;
}

Page* ProgramPages::find(int pageId) const {
    const auto found = byId_.find(pageId);
    return found == byId_.end() ? nullptr : found->second;
}
