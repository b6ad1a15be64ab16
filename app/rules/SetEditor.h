#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/Dialog.h"
#include "app/framework/HeaderTipList.h"
#include "app/resources/resource.h"
#include "app/rules/CharacterEditor.h"
#include "core/SavedSettings.h"
#include "core/engine/CharacterCodes.h"
#include "core/engine/SetEditing.h"

// What the rules page opens the set editor with: a new set, or set `setIndex` with a copy of its
// codes.
struct SetEditorRequest {
    bool modify = false;
    std::size_t setIndex = 0;
    std::vector<std::int32_t> codes;
};

// "Add/Modify Characters Set": a set's name, its minimum per password and its characters, shown as
// runs of consecutive codes in either form. Works on its own copy; the rules page stores the
// result when the editor closes with OK.
class SetEditor : public Dialog {
  public:
    static constexpr int kTemplate = IDD_SET_EDITOR;
    SetEditor(const SavedSettings& settings, SetEditorRequest request);

    // After OK: the stripped name, the minimum and the codes, ascending without repeats.
    EditedSet result() const { return {name_, minimum_, codes_}; }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onCommand(int id, int code, HWND control) override;
    bool onNotify(NMHDR& header, LRESULT& result) override;
    void onOk() override;

  private:
    void readBoxes();
    void writeBoxes();
    void refillList();
    void updateButtons();
    // The minimum box keeps 0..10 once the focus leaves it.
    void keepMinimumInRange();
    void addCharacters();
    void modifyCharacters();
    void deleteCharacters();
    // Opens the character editor; the codes entered, or nothing when it was cancelled.
    std::optional<std::vector<std::int32_t>> enterCharacters(CharEditorRequest request);
    // Adds the entered codes, keeps the list sorted without repeats and shows it.
    void takeEntered(const std::vector<std::int32_t>& entered);
    void setViewFormat(CodeForm form);
    HWND list() const { return list_.hwnd(); }

    const SavedSettings& settings_;
    const SetEditorRequest request_;
    HeaderTipList list_;
    std::string name_;
    std::int32_t minimum_ = 0;
    std::string minimumText_;
    std::vector<std::int32_t> codes_;
    std::vector<CodeRun> ranges_;
    CodeForm viewFormat_ = CodeForm::symbolic;
    std::vector<std::int32_t> selectedRows_;
    bool refilling_ = false;
};
