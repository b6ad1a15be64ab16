#pragma once

#include <string>

#include "app/framework/Page.h"
#include "app/resources/resource.h"
#include "core/storage/Installation.h"

// The Import/Export page: appends the records of a chosen file to the store's list (the program's
// own layouts, or the CSV files of browsers and password managers), or writes the whole list,
// never encrypted, to a chosen file (never over one of the data files in `files`): a name ending in
// .csv gets the Chrome/Edge CSV layout. Both refuse while the list is locked.
class ImportExportPage : public Page {
  public:
    static constexpr int kTemplate = IDD_IMPORT_EXPORT;
    static constexpr PageDescriptor kDescriptor{
        kPageImportExport, L"Import/Export", nullptr, NavigationTree::Tools, 5, {470, 400}};
    // Imports into and exports from `installation`'s list.
    explicit ImportExportPage(Installation& installation);

  protected:
    bool onButtonClicked(int id) override;

  private:
    void importFile();
    // A CSV file of another tool: the note says how many rows were added, skipped and already there.
    void importCsvFile(const std::wstring& chosen);
    void exportFile();
    // The line under the buttons that says what a finished import or export moved.
    void showDoneNote(const std::wstring& text);

    Installation& installation_;
};
