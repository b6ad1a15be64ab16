#pragma once

#include <string>

#include "app/framework/Dialog.h"
#include "app/resources/resource.h"

// "Save as..." of the presets: asks the name of the new preset. OK is enabled only while the box
// holds a name; whether the name can be used is the caller's to check.
class PresetNameDialog : public Dialog {
  public:
    static constexpr int kTemplate = IDD_PRESET_NAME;
    explicit PresetNameDialog(std::string name) : Dialog(kTemplate), name_(std::move(name)) {}

    // The name typed, in the ANSI code page, once the dialog ended with IDOK.
    const std::string& name() const { return name_; }

  protected:
    BOOL onInitDialog() override;
    bool onCommand(int id, int code, HWND control) override;
    void onOk() override;

  private:
    std::string name_;
};
