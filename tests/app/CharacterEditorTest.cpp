// The character and range editor, driven through its real dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "app/rules/CharacterEditor.h"
#include "tests/app/DialogScript.h"
#include "tests/app/WindowTestSupport.h"

namespace {

// DialogScript compares the whole title with this text. If the caption differed, the step would
// not run and the modal editor would stay open.
constexpr const wchar_t* kCaption = L"Add/Modify Characters";

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
// IsWindowVisible also takes the parents into account, so this is meaningful only while the dialog
// itself is shown.
bool visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != 0;
}

// Runs `action` in the editor; it is cancelled when the action left it open.
INT_PTR runEditor(CharacterEditor& editor, const std::function<void(HWND)>& action) {
    // The script's timer has to run before the editor opens, because showModal blocks and the
    // action is called from inside the dialog's message loop.
    DialogScript script;
    const INT_PTR result = runModal(editor, script, kCaption, action);
    // A step left over means the action did not run, and with it none of the checks inside it.
    EXPECT_TRUE(script.finished());
    return result;
}

}  // namespace

// Each case opens the editor in one form and clicks the radio button of the other. A refused
// switch must leave the boxes and the chosen form as they were; an accepted one converts the text.
TEST(CharacterEditor, SwitchingTheFormConvertsTheBoxesOrRefusesAndKeepsTheRadio) {
    struct Case {
        const char* label;
        CharEditorRequest request;
        int radio;  // the form clicked
        const wchar_t* message;
        const wchar_t* first;
        const wchar_t* second;
        bool symbolicAfter;
    };
    // The refusals differ in cause: 300 is above 255, 57 to 48 runs backwards ('9' to '0'), "ab"
    // is two characters where one is wanted, and 10 is a line feed. Empty boxes hold nothing to
    // convert, so that switch goes through without a message.
    const Case cases[] = {
        {"65 to Symbolic",
         {CodeForm::ascii, false, "65", ""},
         IDC_CHAR_VIEW_SYMBOLIC,
         nullptr,
         L"A",
         L"",
         true},
        {"A to ASCII", {CodeForm::symbolic, false, "A", ""}, IDC_CHAR_VIEW_ASCII, nullptr, L"65", L"", false},
        {"65 and 300 to Symbolic",
         {CodeForm::ascii, true, "65", "300"},
         IDC_CHAR_VIEW_SYMBOLIC,
         L"Incorrect ASCII code.",
         L"65",
         L"300",
         false},
        {"57 and 48 to Symbolic",
         {CodeForm::ascii, true, "57", "48"},
         IDC_CHAR_VIEW_SYMBOLIC,
         L"Incorrect character range.",
         L"57",
         L"48",
         false},
        {"ab to ASCII",
         {CodeForm::symbolic, false, "ab", ""},
         IDC_CHAR_VIEW_ASCII,
         L"Incorrect character(s).",
         L"ab",
         L"",
         true},
        {"range ab to ASCII",
         {CodeForm::symbolic, true, "ab", "z"},
         IDC_CHAR_VIEW_ASCII,
         L"Incorrect character range.",
         L"ab",
         L"z",
         true},
        {"10 to Symbolic",
         {CodeForm::ascii, false, "10", ""},
         IDC_CHAR_VIEW_SYMBOLIC,
         L"Incorrect ASCII code.",
         L"10",
         L"",
         false},
        {"empty boxes to ASCII",
         {CodeForm::symbolic, true, "", ""},
         IDC_CHAR_VIEW_ASCII,
         nullptr,
         L"",
         L"",
         false},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case lets the check below demand exactly one box.
        ScriptedBoxes boxes;
        CharacterEditor editor(c.request);
        runEditor(editor, [&](HWND dialog) {
            // The click checks the new radio button before the editor hears of it, so on a refusal
            // the editor has to set the old one back. That is why both buttons are checked
            // afterwards.
            press(dialog, c.radio);
            EXPECT_EQ(itemText(dialog, IDC_CHAR_FIRST), c.first) << c.label;
            EXPECT_EQ(itemText(dialog, IDC_CHAR_LAST), c.second) << c.label;
            EXPECT_EQ(checked(dialog, IDC_CHAR_VIEW_SYMBOLIC), c.symbolicAfter) << c.label;
            EXPECT_EQ(checked(dialog, IDC_CHAR_VIEW_ASCII), !c.symbolicAfter) << c.label;
        });
        if (c.message) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.label;
            EXPECT_EQ(boxes.boxes[0].text, c.message) << c.label;
            EXPECT_EQ(boxes.boxes[0].caption, L"ATTENTION!") << c.label;
            EXPECT_EQ(boxes.boxes[0].icon, 201) << c.label;
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.label;
        }
    }
}

// 65 becomes "A" and then 65 again, so a round trip through the symbolic form loses nothing.
TEST(CharacterEditor, SwitchingBackRestoresTheCode) {
    ScriptedBoxes boxes;
    CharacterEditor editor({CodeForm::ascii, false, "", ""});
    runEditor(editor, [&](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_CHAR_FIRST, L"65");
        press(dialog, IDC_CHAR_VIEW_SYMBOLIC);
        EXPECT_EQ(itemText(dialog, IDC_CHAR_FIRST), L"A");
        press(dialog, IDC_CHAR_VIEW_ASCII);
        EXPECT_EQ(itemText(dialog, IDC_CHAR_FIRST), L"65");
    });
    EXPECT_TRUE(boxes.boxes.empty());
}

// Adding or changing a character: the editor opens ready for typing in its first box.
TEST(CharacterEditor, OpensWithTheFocusInTheFirstBoxItsTextSelected) {
    // An empty box gives the selection 0 to 0 and "a" gives 0 to 1, so the end of the selection
    // equals the text's length in both.
    for (const char* text : {"", "a"}) {
        CharacterEditor editor({CodeForm::symbolic, false, text, ""});
        runEditor(editor, [&](HWND dialog) {
            const HWND first = GetDlgItem(dialog, IDC_CHAR_FIRST);
            EXPECT_EQ(GetFocus(), first) << "text '" << text << "'";
            DWORD start = 0, end = 0;
            SendMessageW(first, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, static_cast<DWORD>(std::strlen(text)));
        });
    }
}

// The second box must be emptied and disabled as well as hidden, or a leftover "z" could still
// count in a choice of one character. The first box keeps its "a".
TEST(CharacterEditor, ChoosingCharacterAfterARangeEmptiesAndHidesTheSecondBox) {
    CharacterEditor editor({CodeForm::symbolic, false, "", ""});
    runEditor(editor, [&](HWND dialog) {
        EXPECT_FALSE(visible(dialog, IDC_CHAR_LAST));
        EXPECT_FALSE(visible(dialog, IDC_CHAR_SEPARATOR));
        press(dialog, IDC_CHAR_RANGE);
        EXPECT_TRUE(visible(dialog, IDC_CHAR_LAST));
        EXPECT_TRUE(visible(dialog, IDC_CHAR_SEPARATOR));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_CHAR_LAST)));
        SetDlgItemTextW(dialog, IDC_CHAR_FIRST, L"a");
        SetDlgItemTextW(dialog, IDC_CHAR_LAST, L"z");
        press(dialog, IDC_CHAR_SINGLE);
        EXPECT_EQ(itemText(dialog, IDC_CHAR_LAST), L"");
        EXPECT_EQ(itemText(dialog, IDC_CHAR_FIRST), L"a");
        EXPECT_FALSE(visible(dialog, IDC_CHAR_LAST));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CHAR_LAST)));
        EXPECT_FALSE(visible(dialog, IDC_CHAR_SEPARATOR));
    });
}

// A null caption marks an accepted case, whose codes are compared. The others must show one box
// and leave the editor open.
TEST(CharacterEditor, OkReturnsTheCodesOrSaysWhyNot) {
    struct Case {
        const char* label;
        CharEditorRequest request;
        const wchar_t* caption;  // null: accepted
        const wchar_t* message;
        std::int32_t first;
        std::int32_t last;
    };
    // "007" is read as decimal 7. A space is refused as a typed character, yet its code 32 is
    // accepted. z..a is 122 down to 97 and so backwards, while 1..13 is refused because 10 and 13
    // lie inside it, although 1 itself is no line break.
    const Case cases[] = {
        {"a", {CodeForm::symbolic, false, "a", ""}, nullptr, nullptr, 97, 97},
        {"32", {CodeForm::ascii, false, "32", ""}, nullptr, nullptr, 32, 32},
        {"007", {CodeForm::ascii, false, "007", ""}, nullptr, nullptr, 7, 7},
        {"a..z", {CodeForm::symbolic, true, "a", "z"}, nullptr, nullptr, 97, 122},
        {"a space",
         {CodeForm::symbolic, false, " ", ""},
         L"Incorrect character(s)!",
         L"You should enter one character only.",
         0,
         0},
        {"256", {CodeForm::ascii, false, "256", ""}, L"ATTENTION!", L"Incorrect ASCII code.", 0, 0},
        {"z..a", {CodeForm::symbolic, true, "z", "a"}, L"ATTENTION!", L"Incorrect character range.", 0, 0},
        {"a..", {CodeForm::symbolic, true, "a", ""}, L"ATTENTION!", L"No characters were selected.", 0, 0},
        {"1..300", {CodeForm::ascii, true, "1", "300"}, L"ATTENTION!", L"Incorrect character(s).", 0, 0},
        // Line breaks are never characters of a set.
        {"10", {CodeForm::ascii, false, "10", ""}, L"ATTENTION!", L"Incorrect ASCII code.", 0, 0},
        {"13", {CodeForm::ascii, false, "13", ""}, L"ATTENTION!", L"Incorrect ASCII code.", 0, 0},
        {"1..13", {CodeForm::ascii, true, "1", "13"}, L"ATTENTION!", L"Incorrect character(s).", 0, 0},
        {"10..20", {CodeForm::ascii, true, "10", "20"}, L"ATTENTION!", L"Incorrect character(s).", 0, 0},
    };
    for (const Case& c : cases) {
        ScriptedBoxes boxes;
        CharacterEditor editor(c.request);
        const INT_PTR result = runEditor(editor, [&](HWND dialog) {
            // OK is sent, so it has been handled when the next line looks. An accepted dialog is
            // hidden by then even though showModal has not yet returned.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_EQ(IsWindowVisible(dialog) != 0, c.caption != nullptr)
                << c.label << ": stays open on a refusal";
        });
        EXPECT_FALSE(CharacterEditor::editorOpen()) << c.label;
        if (!c.caption) {
            EXPECT_EQ(result, IDOK) << c.label;
            EXPECT_EQ(editor.firstCode(), c.first) << c.label;
            // For a single character only the first code is compared; the table's last value is
            // not looked at.
            if (c.request.range) {
                EXPECT_EQ(editor.lastCode(), c.last) << c.label;
            }
            EXPECT_TRUE(boxes.boxes.empty()) << c.label;
            continue;
        }
        // IDCANCEL comes from runModal, which cancels an editor that its action left open.
        EXPECT_EQ(result, IDCANCEL) << c.label;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.label;
        EXPECT_EQ(boxes.boxes[0].caption, c.caption) << c.label;
        EXPECT_EQ(boxes.boxes[0].text, c.message) << c.label;
    }
}

// The second editor is opened from inside the first one's message loop, while the first still
// counts as open.
TEST(CharacterEditor, OnlyOneEditorOpensAtATime) {
    CharacterEditor first({CodeForm::symbolic, false, "a", ""});
    // -1 is neither IDOK nor IDCANCEL, so it would show that the second showModal was not reached.
    INT_PTR secondResult = -1;
    runEditor(first, [&](HWND) {
        EXPECT_TRUE(CharacterEditor::editorOpen());
        CharacterEditor second({CodeForm::symbolic, false, "b", ""});
        // No script step waits for this editor. It has to end by itself, or the test would hang
        // here.
        secondResult = second.showModal(nullptr);
    });
    EXPECT_EQ(secondResult, IDCANCEL) << "the second closes at once";
    // Checked after the first has closed too: the refused second editor must not leave the flag
    // set.
    EXPECT_FALSE(CharacterEditor::editorOpen());
}
