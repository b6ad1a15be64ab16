#pragma once

#include <string>

#include "app/framework/Page.h"
#include "app/resources/resource.h"
#include "core/AppSettings.h"
#include "core/storage/StoredPasswordsStore.h"

// The Import/Export page: appends the records of a chosen file to the stored passwords, or writes
// the whole list, never encrypted, to a chosen file. Both refuse while the list is locked.
class ImportExportPage : public Page {
  public:
    static constexpr int kTemplate = IDD_IMPORT_EXPORT;
    static constexpr PageDescriptor kDescriptor{
        kPageImportExport, L"Import/Export", nullptr, NavigationTree::Tools, 5, {470, 400}};
    ImportExportPage(AppSettings& settings, const StoredPasswordsStore& store);

  protected:
    bool onButtonClicked(int id) override;

  private:
    void importFile();
    void exportFile();
    // The line under the buttons that says what a finished import or export moved.
    void showDoneNote(const std::wstring& text);

    AppSettings& settings_;
    const StoredPasswordsStore& store_;
};
