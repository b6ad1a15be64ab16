#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/Page.h"
#include "app/resources/resource.h"
#include "app/storedpasswords/FindBox.h"
#include "app/storedpasswords/StoredPasswordsList.h"
#include "core/SavedSettings.h"
#include "core/StoredPasswordsView.h"
#include "core/storage/Installation.h"

// The stored passwords page ("Password Keeper"): lists the store's records, adds, modifies and
// deletes them through the record editor (which generates passwords by the saved rules). The list has owner
// data, so it shows any number of records at once; passwords are shown masked, a password another
// record shares marked "reused". The filter box above it narrows the rows, a click on a heading
// sorts them (the records' own order stays as it is); a row stands for its record throughout.
class StoredPasswordsPage : public Page {
  public:
    static constexpr int kTemplate = IDD_STORED_PASSWORDS;
    static constexpr PageDescriptor kDescriptor{
        kPageStoredPasswords, L"Password Keeper", nullptr, NavigationTree::Tools, 1, {470, 400}};
    // Commands of the list's context menu.
    enum MenuCommand : int {
        kCopyPassword = 41001,
        kCopyNameLogin,
        kOpenUrl,
        kModifyRecord,
        kDeleteRecords,
    };

    // The records are `installation`'s, edited through it; its settings give the editor's rules.
    explicit StoredPasswordsPage(Installation& installation);

    void refresh() override;
    void updateUnlockControls() override { updateButtons(); }

    const std::vector<std::int32_t>& selectedRows() const { return selectedRows_; }
    // The rows shown, as the 0-based indexes of their records.
    const std::vector<std::uint32_t>& shownRecords() const { return view_.rows(); }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onCommand(int id, int code, HWND control) override;
    bool onNotify(NMHDR& header, LRESULT& result) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void refillList();
    void showRows();
    void filterChanged();
    void sortByColumn(int column);
    void showSortArrows();
    void updateButtons();
    // The 0-based record index of a shown row; nothing for a row past the shown ones.
    std::optional<std::size_t> recordOfRow(std::int32_t row) const;
    std::optional<std::size_t> firstSelectedRecord() const;
    void resizeControls(int cx, int cy);
    void fillDisplayInfo(LVITEMW& item);
    bool onListKey(WORD key);
    void showContextMenu(POINT screen);

    void addRecord();
    void modifyRecord();
    void deleteRecords();
    void copyFirstSelected(bool password);
    void openFirstSelectedUrl();

    const SavedSettings& settings_;
    Installation& installation_;
    StoredPasswordsView view_;
    StoredPasswordsList list_;
    FindBox findBox_;
    FindShortcut findShortcuts_[3];  // on the three buttons; the list reports its keys itself
    std::vector<std::int32_t> selectedRows_;
    std::wstring displayText_;  // the text handed to the list for the cell it is drawing
};
