#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "app/framework/Dialog.h"
#include "app/framework/FixedPitchFont.h"
#include "app/resources/resource.h"
#include "core/SavedSettings.h"
#include "core/StoredPassword.h"

// "Add/Modify Password": edits one record, generates a password for it, opens its web address.
// The password box is masked unless "Show password" is ticked.
class RecordEditor : public Dialog {
  public:
    static constexpr int kTemplate = IDD_RECORD_EDITOR;

    // `number` is the record's place in the list (1-based), or the place a new record will get;
    // the read-only "Number" box shows it.
    RecordEditor(const SavedSettings& settings, StoredPassword record, std::size_t number);
    // The password typed or shown here is wiped with the editor.
    ~RecordEditor() override;

    // After OK: the record as the user left it, without white space around its texts.
    const StoredPassword& record() const { return record_; }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    void onOk() override;

  private:
    void quickGenerate();
    void openUrl();
    void showPassword(bool shown);

    const SavedSettings& settings_;
    StoredPassword record_;
    std::string numberText_;
    wchar_t maskCharacter_ = L'\0';
    std::optional<FixedPitchFont> passwordFont_;  // shown by the password box
};
