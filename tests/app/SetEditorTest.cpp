// The characters set editor, driven through its real dialog and the character editor it opens.
#include <gtest/gtest.h>

#include "app/framework/Text.h"
#include "app/rules/SetEditor.h"
#include "core/storage/SettingsFile.h"
#include "tests/app/DialogScript.h"
#include "tests/app/WindowTestSupport.h"

namespace {

// Runs the characters set editor as a modal dialog and checks how it shows, changes, validates and
// returns a set. SetEditorRun holds default settings, the scripted message boxes and one script
// that serves both the set editor and the character editors opened from it. A test passes its
// actions to run(), which performs them while the dialog is open and then returns the dialog's
// result. Inside those actions, enter() queues the answer to the character editor before pressing
// the button that opens it.
constexpr const wchar_t* kSetCaption = L"Add/Modify Characters Set";
constexpr const wchar_t* kCharCaption = L"Add/Modify Characters";

// Also checks on every call that the first column counts 1, 2, 3 without gaps, so each test that
// reads rows covers the renumbering after an add or delete. Only the second column is returned.
std::vector<std::wstring> characterRows(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_SET_LIST);
    std::vector<std::wstring> rows;
    for (int row = 0; row < listRowCount(list); ++row) {
        EXPECT_EQ(listCell(list, row, 0), std::to_wstring(row + 1));
        rows.push_back(listCell(list, row, 1));
    }
    return rows;
}

// The set editor and the character editors it opens, driven by one script.
struct SetEditorRun {
    SavedSettings settings;
    ScriptedBoxes boxes;
    DialogScript script;

    // The default sets are needed by the tests that modify set 2, "Digits", and by the one that
    // enters a name already in use.
    SetEditorRun() { setDefaultSettings(settings); }

    // Opens the editor, runs `action` in it, and cancels it when the action left it open.
    INT_PTR run(SetEditor& editor, const std::function<void(HWND)>& action) {
        const INT_PTR result = runModal(editor, script, kSetCaption, action);
        EXPECT_TRUE(script.finished());
        return result;
    }

    // Clicks `button` (Add or Modify) and types into the character editor it opens, then OK.
    void enter(HWND dialog, int button, const wchar_t* first, const wchar_t* last = nullptr) {
        script.then(kCharCaption, [first, last](HWND editor) {
            if (last) press(editor, IDC_CHAR_RANGE);
            SetDlgItemTextW(editor, IDC_CHAR_FIRST, first);
            if (last) SetDlgItemTextW(editor, IDC_CHAR_LAST, last);
            SendMessageW(editor, WM_COMMAND, IDOK, 0);
        });
        press(dialog, button);
        EXPECT_TRUE(script.finished()) << "the character editor opened";
    }
};

}  // namespace

TEST(SetEditor, CharactersShowAsRunsInBothForms) {
    SetEditorRun editorRun;
    SetEditor editor(editorRun.settings, {});
    editorRun.run(editor, [&](HWND dialog) {
        editorRun.enter(dialog, IDC_SET_ADD, L"a", L"e");
        editorRun.enter(dialog, IDC_SET_ADD, L"c");
        EXPECT_EQ(characterRows(dialog), std::vector<std::wstring>{L"a - e"}) << "c was already there";

        selectListRows(GetDlgItem(dialog, IDC_SET_LIST), {0});
        // Each confirmation needs its own answer, set before Delete is pressed.
        editorRun.boxes.answers = {true};
        press(dialog, IDC_SET_DELETE);
        EXPECT_TRUE(characterRows(dialog).empty());

        press(dialog, IDC_SET_VIEW_ASCII);
        // In the ASCII view the typed text is read as codes: 48 to 57 are the digits and 65 is
        // "A". Switching back to symbols shows the same codes as "0 - 9" and "A", so the view
        // changes only the display.
        editorRun.enter(dialog, IDC_SET_ADD, L"48", L"57");
        editorRun.enter(dialog, IDC_SET_ADD, L"65");
        EXPECT_EQ(characterRows(dialog), (std::vector<std::wstring>{L"48 - 57", L"65"}));
        press(dialog, IDC_SET_VIEW_SYMBOLIC);
        EXPECT_EQ(characterRows(dialog), (std::vector<std::wstring>{L"0 - 9", L"A"}));

        // One row stands for a whole run: the question counts it as one record, yet all ten codes
        // go.
        selectListRows(GetDlgItem(dialog, IDC_SET_LIST), {0});
        editorRun.boxes.answers = {true};
        press(dialog, IDC_SET_DELETE);
        EXPECT_EQ(characterRows(dialog), std::vector<std::wstring>{L"A"}) << "ten codes went, A is row 1";
    });
    ASSERT_EQ(editorRun.boxes.boxes.size(), 2u);
    EXPECT_EQ(editorRun.boxes.boxes[0].caption, L"Warning");
    EXPECT_EQ(editorRun.boxes.boxes[0].text, L"Are you sure you want to delete 1 record(s)?");
    EXPECT_EQ(editorRun.boxes.boxes[0].icon, 202);
}

// The codes 45, 46 and 47 are "-", "." and "/", so they form one run whose ends fill the two
// boxes, written as symbols or numbers to match the set editor's view. A lone code leaves the
// second box empty and the range option off.
TEST(SetEditor, ModifyingARunOpensTheCharacterEditorWithItsEnds) {
    struct Case {
        std::vector<std::int32_t> codes;
        bool ascii;
        const wchar_t* first;
        const wchar_t* last;  // empty: a single character
        bool range;
    };
    const Case cases[] = {
        {{45, 46, 47}, false, L"-", L"/", true},
        {{45, 46, 47}, true, L"45", L"47", true},
        {{33}, false, L"!", L"", false},
    };
    for (const Case& c : cases) {
        SetEditorRun editorRun;
        SetEditor editor(editorRun.settings, {true, 3, c.codes});
        editorRun.run(editor, [&](HWND dialog) {
            if (c.ascii) press(dialog, IDC_SET_VIEW_ASCII);
            selectListRows(GetDlgItem(dialog, IDC_SET_LIST), {0});
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_SET_MODIFY)));
            editorRun.script.then(kCharCaption, [&](HWND characters) {
                EXPECT_EQ(itemText(characters, IDC_CHAR_FIRST), c.first);
                EXPECT_EQ(itemText(characters, IDC_CHAR_LAST), c.last);
                EXPECT_EQ(IsDlgButtonChecked(characters, IDC_CHAR_RANGE) == BST_CHECKED, c.range);
                EXPECT_EQ(IsDlgButtonChecked(characters, IDC_CHAR_VIEW_ASCII) == BST_CHECKED, c.ascii);
                // Code 120 is "x", so both views enter the same character. The second box may
                // still hold the old end, and choosing the single option makes only the first box
                // count.
                SetDlgItemTextW(characters, IDC_CHAR_FIRST, c.ascii ? L"120" : L"x");
                press(characters, IDC_CHAR_SINGLE);
                SendMessageW(characters, WM_COMMAND, IDOK, 0);
            });
            press(dialog, IDC_SET_MODIFY);
            EXPECT_EQ(characterRows(dialog), std::vector<std::wstring>{c.ascii ? L"120" : L"x"})
                << "the run is replaced";
        });
    }
}

TEST(SetEditor, ASpaceIsABlankCellAndAllCodesShowAtOnce) {
    struct Case {
        std::vector<std::int32_t> codes;
        std::vector<std::wstring> symbolic;
        std::vector<std::wstring> ascii;
    };
    std::vector<std::int32_t> all;
    // Consecutive codes collapse into one run, so 255 codes take a single row.
    for (std::int32_t code = 1; code <= 255; ++code) all.push_back(code);
    const Case cases[] = {
        {{32}, {L" "}, {L"32"}},
        {all, {L"\x01 - \x00FF"}, {L"1 - 255"}},
    };
    for (const Case& c : cases) {
        SetEditorRun editorRun;
        SetEditor editor(editorRun.settings, {true, 0, c.codes});
        editorRun.run(editor, [&](HWND dialog) {
            EXPECT_EQ(characterRows(dialog), c.symbolic);
            press(dialog, IDC_SET_VIEW_ASCII);
            EXPECT_EQ(characterRows(dialog), c.ascii);
        });
    }
}

// Values are pulled to the nearest end of 0 to 10 on leaving the box: 25 and 11 become 10, -3
// becomes 0, and 7 stays.
TEST(SetEditor, TheMinimumKeepsZeroToTenWhenItLosesTheFocus) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"25", L"10"}, {L"7", L"7"}, {L"0", L"0"}, {L"-3", L"0"}, {L"11", L"10"},
    };
    SetEditorRun editorRun;
    SetEditor editor(editorRun.settings, {});
    editorRun.run(editor, [&](HWND dialog) {
        for (const auto& [typed, kept] : cases) {
            typeAndLeave(dialog, IDC_SET_MIN, typed);
            EXPECT_EQ(itemText(dialog, IDC_SET_MIN), kept) << typed;
        }
        typeAndLeave(dialog, IDC_SET_MIN, L"25");
        // The spin control must follow the corrected text, or its next step would start from a
        // different value.
        EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_SET_MIN_SPIN), UDM_GETPOS32, 0, 0), 10);
    });
}

// A blank or already used name is cleared when refused, while an empty set leaves the name in
// place. The comparison ignores case, so "digits" collides with "Digits"; a set being modified
// does not collide with its own name.
TEST(SetEditor, OkRefusesInOrderAndStripsTheName) {
    struct Case {
        const char* label;
        SetEditorRequest request;
        const wchar_t* name;
        bool addCharacter;
        const wchar_t* message;  // null: closes with OK
        const wchar_t* nameAfter;
    };
    const Case cases[] = {
        {"three spaces", {}, L"   ", true, L"Please enter 'Set Name'.", L""},
        {"no characters", {}, L"Hex", false, L"Current character set is empty.", L"Hex"},
        {"digits in use",
         {},
         L"digits",
         true,
         L"'Set Name' you entered is already in use. Please enter another one.",
         L""},
        {"Hex with spaces", {}, L"  Hex  ", true, nullptr, L"Hex"},
        {"modifying Digits", {true, 2, {'0', '1'}}, nullptr, false, nullptr, L"Digits"},
    };
    for (const Case& c : cases) {
        SetEditorRun editorRun;
        SetEditor editor(editorRun.settings, c.request);
        const INT_PTR result = editorRun.run(editor, [&](HWND dialog) {
            if (c.name) SetDlgItemTextW(dialog, IDC_SET_NAME, c.name);
            SetDlgItemTextW(dialog, IDC_SET_MIN, L"");  // an empty minimum reads as 0
            if (c.addCharacter) editorRun.enter(dialog, IDC_SET_ADD, L"a");
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            // The name is read back only after a refusal, because an accepted OK ends the dialog.
            if (c.message) {
                EXPECT_EQ(itemText(dialog, IDC_SET_NAME), c.nameAfter) << c.label;
            }
        });
        if (!c.message) {
            EXPECT_EQ(result, IDOK) << c.label;
            EXPECT_TRUE(editorRun.boxes.boxes.empty()) << c.label;
            EXPECT_EQ(widen(editor.result().name), c.nameAfter) << c.label;
            EXPECT_EQ(editor.result().minCount, 0) << c.label;
            continue;
        }
        // A refused OK keeps the editor open, so run() has to cancel it; IDCANCEL here is the sign
        // that OK did not close it.
        EXPECT_EQ(result, IDCANCEL) << c.label;
        ASSERT_EQ(editorRun.boxes.boxes.size(), 1u) << c.label;
        EXPECT_EQ(editorRun.boxes.boxes[0].caption, L"WARNING!") << c.label;
        EXPECT_EQ(editorRun.boxes.boxes[0].text, c.message) << c.label;
        EXPECT_EQ(editorRun.boxes.boxes[0].icon, 201) << c.label;
    }
}

TEST(SetEditor, AnExistingSetShowsItsNameReadOnly) {
    SetEditorRun editorRun;
    SetEditor editor(editorRun.settings, {true, 2, editorRun.settings.characterSets[2].codes});
    editorRun.run(editor, [&](HWND dialog) {
        EXPECT_EQ(itemText(dialog, IDC_SET_NAME), L"Digits");
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, IDC_SET_NAME), GWL_STYLE) & ES_READONLY);
        EXPECT_EQ(itemText(dialog, IDC_SET_MIN), L"3");
        EXPECT_EQ(characterRows(dialog), std::vector<std::wstring>{L"0 - 9"});
        // Both buttons act on selected rows, and none is selected when the editor opens.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SET_MODIFY)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SET_DELETE)));
    });
}
