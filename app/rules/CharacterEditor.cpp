/*
 * Moves one entry between the dialog's boxes and entry_: readBoxes takes the controls in,
 * convertEntry or validateEntry works on the entry, and writeBoxes puts it back. A refused form
 * switch or OK shows its reason and leaves the dialog open. One static flag, shared by all
 * instances, keeps a second editor from opening, and holdsEditorFlag_ tells which instance has to
 * clear it.
 */
#include "app/rules/CharacterEditor.h"

#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"

bool CharacterEditor::editorOpen_ = false;

CharacterEditor::CharacterEditor(CharEditorRequest request) : Dialog(kTemplate) {
    entry_.firstText = std::move(request.firstText);
    entry_.secondText = request.range ? std::move(request.secondText) : std::string();
    entry_.range = request.range;
    entry_.form = request.form;
    exchange_.check(IDC_CHAR_SINGLE, single_);
    exchange_.check(IDC_CHAR_RANGE, range_);
    exchange_.text(IDC_CHAR_FIRST, entry_.firstText);
    exchange_.text(IDC_CHAR_LAST, entry_.secondText);
    exchange_.check(IDC_CHAR_VIEW_SYMBOLIC, symbolic_);
    exchange_.check(IDC_CHAR_VIEW_ASCII, ascii_);
}

// However the dialog ended (its owner may have been destroyed under it), the next one may open.
CharacterEditor::~CharacterEditor() {
    if (holdsEditorFlag_) editorOpen_ = false;
}

BOOL CharacterEditor::onInitDialog() {
    if (editorOpen_) {
        // This instance never took the flag, so neither this path nor its destructor may clear it.
        // Going through onCancel would release the flag of the editor that is already open.
        close(IDCANCEL);
        return TRUE;
    }
    editorOpen_ = true;
    holdsEditorFlag_ = true;
    writeBoxes();
    showSecondBox(entry_.range);
    writeBoxes();
    readBoxes();
    // The user comes to type a character: the first box takes the focus, its text selected so that
    // typing replaces it.
    const HWND firstBox = item(IDC_CHAR_FIRST);
    SetFocus(firstBox);
    SendMessageW(firstBox, EM_SETSEL, 0, -1);
    // FALSE keeps the focus set above; after TRUE the dialog manager would choose the control
    // itself.
    return FALSE;
}

void CharacterEditor::readBoxes() {
    readControls();
    // Only the range choice is taken from the radios. After a click the form radios already show
    // the target, while entry_.form must still name the form the texts are written in.
    entry_.range = range_;
}

void CharacterEditor::writeBoxes() {
    single_ = !entry_.range;
    range_ = entry_.range;
    symbolic_ = entry_.form == CodeForm::symbolic;
    ascii_ = entry_.form == CodeForm::ascii;
    writeControls();
}

void CharacterEditor::showSecondBox(bool shown) {
    enableItem(IDC_CHAR_LAST, shown);
    showItem(IDC_CHAR_LAST, shown);
    showItem(IDC_CHAR_SEPARATOR, shown);
}

bool CharacterEditor::onButtonClicked(int id) {
    switch (id) {
        case IDC_CHAR_SINGLE:
            readBoxes();
            showSecondBox(false);
            // This has to follow readBoxes, which would bring the old text back. Going from a
            // range A to Z to a single character and back leaves the last box empty.
            entry_.secondText.clear();
            writeBoxes();
            return true;
        case IDC_CHAR_RANGE:
            readBoxes();
            showSecondBox(true);
            writeBoxes();
            return true;
        case IDC_CHAR_VIEW_SYMBOLIC:
            switchForm(CodeForm::symbolic);
            return true;
        case IDC_CHAR_VIEW_ASCII:
            switchForm(CodeForm::ascii);
            return true;
        default:
            return false;
    }
}

// A refused switch puts the radio back on the form the boxes are still written in.
void CharacterEditor::switchForm(CodeForm target) {
    // With A in the box and ASCII clicked, the entry still says symbolic here, so convertEntry
    // knows what it converts from.
    readBoxes();
    if (const auto refusal = convertEntry(entry_, target)) {
        refuse(*refusal);
        readBoxes();
        return;
    }
    writeBoxes();
    readBoxes();
}

void CharacterEditor::refuse(const EditorRefusal& refusal) {
    showMessageBox(hwnd(), widen(refusal.caption), L"", widen(refusal.text), kNoticeIcon);
    SetFocus(hwnd());
    writeBoxes();
}

void CharacterEditor::onOk() {
    readBoxes();
    if (const auto refusal = validateEntry(entry_, codes_)) {
        refuse(*refusal);
        return;
    }
    editorOpen_ = false;
    // Given up together with the static flag, so that this object's later destructor cannot clear
    // a flag another editor has taken meanwhile.
    holdsEditorFlag_ = false;
    writeBoxes();
    close(IDOK);
}

void CharacterEditor::onCancel() {
    editorOpen_ = false;
    holdsEditorFlag_ = false;
    close(IDCANCEL);
}
