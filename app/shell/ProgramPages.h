#pragma once

#include <map>

#include "app/editors/CWindowPasswordGeneratorRules.h"
#include "app/editors/CWindowStoredPasswords.h"
#include "app/generators/CWindowNumberGenerator.h"
#include "app/generators/CWindowPasswordGenerator.h"
#include "app/shell/CWindowHelp.h"
#include "app/shell/CWindowHelpAbout.h"
#include "app/storage/CWindowImportExport.h"
#include "app/storage/CWindowProxySettings.h"
#include "core/AppSettings.h"
#include "core/storage/StoredPasswordsStore.h"

// Every page of the main window, one object each for the life of the program, and the map from
// PageId to page through which the main window reaches them. The only place that names the
// concrete page classes: a new page is added here and nowhere else.
class ProgramPages {
  public:
    ProgramPages(AppSettings& settings, StoredPasswordsStore& store);
    ProgramPages(const ProgramPages&) = delete;
    ProgramPages& operator=(const ProgramPages&) = delete;

    // Creates every page, hidden, as a child of `host`, in the order the main window describes.
    void create(HWND host);
    // Null for an id that names no page.
    Page* find(int pageId) const;
    // Every page by PageId; empty once the exit sequence has let go of them.
    const std::map<int, Page*>& byId() const { return byId_; }
    void release() { byId_.clear(); }

    // Pages other windows reach directly: the tray menu and the hot key generate, and the tests
    // drive them.
    CWindowProxySettings& settingsPage() { return settingsPage_; }
    CWindowPasswordGenerator& passwordPage() { return passwordPage_; }
    CWindowNumberGenerator& numberPage() { return numberPage_; }
    CWindowPasswordGeneratorRules& rulesPage() { return rulesPage_; }
    CWindowStoredPasswords& storedPasswordsPage() { return storedPasswordsPage_; }
    CWindowImportExport& importExportPage() { return importExportPage_; }

  private:
    CWindowHelpAbout aboutPage_;
    CWindowProxySettings settingsPage_;
    CWindowHelp helpPage_;
    CWindowStoredPasswords storedPasswordsPage_;
    CWindowPasswordGeneratorRules rulesPage_;
    CWindowPasswordGenerator passwordPage_;
    CWindowNumberGenerator numberPage_;
    CWindowImportExport importExportPage_;
    std::map<int, Page*> byId_;
};
