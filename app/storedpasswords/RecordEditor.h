#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "app/framework/Dialog.h"
#include "app/framework/FixedPitchFont.h"
#include "app/resources/resource.h"
#include "core/AppSettings.h"

// The three texts of one stored password, as the stored passwords page hands them to the record
// editor and takes them back.
struct RecordEditorRequest {
    std::string nameLogin;
    std::string password;
    std::string url;
    // The record's number in the list (1-based), or the number a new record will get; shown in the
    // read-only "Number" box.
    std::size_t number = 0;
};

// "Add/Modify Password": edits one record, generates a password for it, opens its web address.
// The password box is masked unless "Show password" is ticked.
class RecordEditor : public Dialog {
  public:
    static constexpr int kTemplate = IDD_RECORD_EDITOR;

    RecordEditor(const AppSettings& settings, RecordEditorRequest request);

    // After OK: the texts as the user left them, without surrounding white space.
    const RecordEditorRequest& record() const { return record_; }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    void onOk() override;

  private:
    void quickGenerate();
    void openUrl();
    void showPassword(bool shown);

    const AppSettings& settings_;
    RecordEditorRequest record_;
    std::string numberText_;
    wchar_t maskCharacter_ = L'\0';
    std::optional<FixedPitchFont> passwordFont_;  // shown by the password box
};
