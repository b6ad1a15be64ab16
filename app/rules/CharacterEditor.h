#pragma once

#include <cstdint>
#include <string>

#include "app/framework/Dialog.h"
#include "app/resources/resource.h"
#include "core/engine/CharacterEntry.h"

// What the characters set editor opens the character editor with: the form its boxes are written
// in, one character or a range, and the texts (empty when adding).
struct CharEditorRequest {
    CodeForm form = CodeForm::symbolic;
    bool range = false;
    std::string firstText;
    std::string secondText;
};

// "Add/Modify Characters": one character or a range of characters, typed as characters or as
// decimal codes. Converts the boxes when the form is switched and checks them at OK; every code
// it hands back lies in 1..255.
class CharacterEditor : public Dialog {
  public:
    static constexpr int kTemplate = IDD_CHAR_EDITOR;
    explicit CharacterEditor(CharEditorRequest request);
    ~CharacterEditor() override;

    // After OK: the character's code, or the first and the last code of the range.
    std::int32_t firstCode() const { return codes_.first; }
    std::int32_t lastCode() const { return codes_.last; }
    bool endedInRange() const { return entry_.range; }

    // True while a character editor is open: only one may be.
    static bool editorOpen() { return editorOpen_; }

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    void onOk() override;
    void onCancel() override;

  private:
    void readBoxes();
    void writeBoxes();
    void showSecondBox(bool shown);
    void switchForm(CodeForm target);
    // Shows why the editor stays open, then puts the fields back into the boxes.
    void refuse(const EditorRefusal& refusal);

    CharacterEntry entry_;
    EnteredCodes codes_;
    // The radios as the exchange moves them; the entry's form decides what is written.
    bool single_ = true;
    bool range_ = false;
    bool symbolic_ = true;
    bool ascii_ = false;
    bool holdsEditorFlag_ = false;

    static bool editorOpen_;
};
