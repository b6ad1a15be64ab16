#pragma once

#include "app/framework/Dialog.h"
#include "app/resources/resource.h"
#include "core/AppSettings.h"

// "Enter password": checks the access password (passwordPromptPurpose 0) or the stored-passwords
// password (1, which also derives the key and vector). At most one is open at a time: a second
// request ends as cancelled at once.
class CCheckPassword : public Dialog {
  public:
    static constexpr int kTemplate = IDD_ENTER_PASSWORD;
    static constexpr int kPasswordEditId = IDC_ENTER_PASSWORD_EDIT;

    explicit CCheckPassword(AppSettings& settings) : Dialog(kTemplate), settings_(settings) {}
    ~CCheckPassword() override;

    static bool passwordDialogOpen() { return dialogOpen_; }

  protected:
    BOOL onInitDialog() override;
    void onOk() override;
    void onCancel() override;

  private:
    bool accepts(const std::string& password);
    void release();

    AppSettings& settings_;
    bool ownsOpenFlag_ = false;
    static bool dialogOpen_;
};
