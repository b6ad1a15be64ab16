#pragma once

#include <map>
#include <vector>

#include "app/generators/NumberGeneratorPage.h"
#include "app/generators/PasswordGeneratorPage.h"
#include "app/rules/RulesPage.h"
#include "app/settings/SettingsPage.h"
#include "app/shell/AboutPage.h"
#include "app/shell/HelpPage.h"
#include "app/storedpasswords/ImportExportPage.h"
#include "app/storedpasswords/StoredPasswordsPage.h"
#include "core/storage/Installation.h"

// Every page of the main window, one object each for the life of the program, and the map from
// PageId to page through which the main window reaches them. The only place that names the
// concrete page classes: a new page is added here and nowhere else (its id, title, place in the
// navigation tree and size are its class's PageDescriptor).
//
// A start creates only the page it shows first; every other page's window is created, hidden, the
// first time anything asks for the page (the navigation, the tray, the hot key), and from then on
// it lives as long as the others. So the window is on screen without waiting for pages nobody has
// looked at yet.
class ProgramPages {
  public:
    ProgramPages(Installation& installation, SettingsPageHost& settingsHost,
                 PasswordGeneratorPageHost& passwordHost);
    ProgramPages(const ProgramPages&) = delete;
    ProgramPages& operator=(const ProgramPages&) = delete;

    // The pages' parent from now on; creates the page `firstPageId` at once.
    void create(HWND host, int firstPageId);
    // The page, its window created if it had none yet; null for an id that names no page.
    Page* page(int pageId);
    // What the navigation panel lists: every page's descriptor, in the order the pages are created.
    std::vector<PageDescriptor> descriptors() const;
    // The pages created so far, by PageId; empty once the exit sequence has let go of them.
    const std::map<int, Page*>& byId() const { return byId_; }
    void release() {
        byId_.clear();
        released_ = true;
    }

    // Pages other windows reach directly: the tray menu and the hot key generate, and the tests
    // drive them.
    SettingsPage& settingsPage() { return created(settingsPage_); }
    PasswordGeneratorPage& passwordPage() { return created(passwordPage_); }
    NumberGeneratorPage& numberPage() { return created(numberPage_); }
    RulesPage& rulesPage() { return created(rulesPage_); }
    StoredPasswordsPage& storedPasswordsPage() { return created(storedPasswordsPage_); }
    ImportExportPage& importExportPage() { return created(importExportPage_); }

  private:
    template <class SomePage>
    SomePage& created(SomePage& page) {
        createPage(page);
        return page;
    }
    void createPage(Page& page);

    const Installation& installation_;
    AboutPage aboutPage_;
    SettingsPage settingsPage_;
    HelpPage helpPage_;
    StoredPasswordsPage storedPasswordsPage_;
    RulesPage rulesPage_;
    PasswordGeneratorPage passwordPage_;
    NumberGeneratorPage numberPage_;
    ImportExportPage importExportPage_;
    // In the order they are created.
    Page* const all_[8] = {&aboutPage_, &settingsPage_, &helpPage_,   &storedPasswordsPage_,
                           &rulesPage_, &passwordPage_, &numberPage_, &importExportPage_};
    std::map<int, Page*> byId_;
    HWND host_ = nullptr;
    bool released_ = false;
    bool catchUp_ = false;
};
