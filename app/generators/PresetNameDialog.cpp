/*
 * Fills the name box with the name passed in, selected so that typing replaces it, and on OK
 * writes the typed text back to the same member.
 */
#include "app/generators/PresetNameDialog.h"

#include "app/framework/Text.h"
#include "core/engine/GeneratorPreset.h"

BOOL PresetNameDialog::onInitDialog() {
    SendDlgItemMessageW(hwnd(), IDC_PRESET_NAME_EDIT, EM_LIMITTEXT, kPresetNameMaxLength, 0);
    setItemText(IDC_PRESET_NAME_EDIT, widen(name_));
    SendDlgItemMessageW(hwnd(), IDC_PRESET_NAME_EDIT, EM_SETSEL, 0, -1);
    enableItem(IDOK, !name_.empty());
    SetFocus(item(IDC_PRESET_NAME_EDIT));
    return FALSE;  // the focus is set
}

bool PresetNameDialog::onCommand(int id, int code, HWND) {
    if (id != IDC_PRESET_NAME_EDIT || code != EN_CHANGE) return false;
    enableItem(IDOK, !itemText(IDC_PRESET_NAME_EDIT).empty());
    return true;
}

void PresetNameDialog::onOk() {
    name_ = narrow(itemText(IDC_PRESET_NAME_EDIT));
    // name_ already holds the typed text here; an empty one keeps the dialog open.
    if (name_.empty()) return;
    close(IDOK);
}
