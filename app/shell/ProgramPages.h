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
#include "core/AppSettings.h"
#include "core/storage/StoredPasswordsStore.h"

// Every page of the main window, one object each for the life of the program, and the map from
// PageId to page through which the main window reaches them. The only place that names the
// concrete page classes: a new page is added here and nowhere else (its id, title, place in the
// navigation tree and size are its class's PageDescriptor).
class ProgramPages {
  public:
    ProgramPages(AppSettings& settings, StoredPasswordsStore& store, SettingsPageHost& settingsHost);
    ProgramPages(const ProgramPages&) = delete;
    ProgramPages& operator=(const ProgramPages&) = delete;

    // Creates every page, hidden, as a child of `host`, in the order the main window describes.
    void create(HWND host);
    // Null for an id that names no page.
    Page* find(int pageId) const;
    // What the navigation panel lists: every page's descriptor, in the order the pages are created.
    std::vector<PageDescriptor> descriptors() const;
    // Every page by PageId; empty once the exit sequence has let go of them.
    const std::map<int, Page*>& byId() const { return byId_; }
    void release() { byId_.clear(); }

    // Pages other windows reach directly: the tray menu and the hot key generate, and the tests
    // drive them.
    SettingsPage& settingsPage() { return settingsPage_; }
    PasswordGeneratorPage& passwordPage() { return passwordPage_; }
    NumberGeneratorPage& numberPage() { return numberPage_; }
    RulesPage& rulesPage() { return rulesPage_; }
    StoredPasswordsPage& storedPasswordsPage() { return storedPasswordsPage_; }
    ImportExportPage& importExportPage() { return importExportPage_; }

  private:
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
};
