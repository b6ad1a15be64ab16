// The rules page in the running main window, with the set editors it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "app/engine/GenerationMessages.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/DialogScript.h"
#include "tests/app/ProgramWindow.h"

namespace {

// Drives the rules page inside a fully started main window and compares four things: the list's
// text, the button states, the settings in memory and the passwords generated from them.
// RulesPageProgram puts extra sets into the settings, starts the window and keeps the handles the
// tests send messages to. Where a button opens an editor, the script step that answers it is
// queued before the press. Generation runs as a job with a progress window, so its text is read
// only after messages have been pumped until both are gone.
constexpr const wchar_t* kSetCaption = L"Add/Modify Characters Set";
constexpr const wchar_t* kCharCaption = L"Add/Modify Characters";

struct RulesPageProgram : ProgramWindow {
    HWND page = nullptr;
    HWND list = nullptr;

    // The four built-in sets, then the user sets named in `userSets`, unticked, each of one code.
    explicit RulesPageProgram(std::vector<std::pair<std::string, std::int32_t>> userSets = {}) {
        prepare([&](SavedSettings& settings) {
            for (const auto& [name, code] : userSets) {
                CharacterSet set;
                set.name = name;
                set.minCount = 2;
                set.codes = {code};
                settings.characterSets.push_back(set);
            }
        });
        start();
        page = window->pages().rulesPage().hwnd();
        list = GetDlgItem(page, IDC_RULES_LIST);
    }

    bool enabled(int id) const { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
    bool ticked(int row) const {
        // A list view keeps the check box as a state image index in bits 12 to 15: 1 is unticked,
        // 2 is ticked. A ticked row therefore gives 0x2000, which shifts down to 2.
        return (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) >> 12) ==
               2;
    }
    // Ticks or unticks a row's check box as a click on it would.
    void tick(int row, bool on) const {
        LVITEMW state{};
        // The mask limits the change to the check box bits, so the row's selection and focus stay
        // as they were.
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
    // Column 0 is left out, so a row reads like "5 Tilde 2": number, name and minimum. Ticks have
    // to be checked separately with ticked().
    std::vector<std::wstring> rows() const {
        std::vector<std::wstring> all;
        for (int row = 0; row < listRowCount(list); ++row)
            all.push_back(listCell(list, row, 1) + L" " + listCell(list, row, 2) + L" " +
                          listCell(list, row, 3));
        return all;
    }
    // Returns while the job may still be running, which lets a test act on it in between;
    // generate() is the variant that waits.
    void startGeneration() {
        SendMessageW(window->pages().passwordPage().hwnd(), WM_COMMAND,
                     MAKEWPARAM(IDC_PASSGEN_GENERATE, BN_CLICKED), 0);
    }
    std::string generate() {
        startGeneration();
        return waitForPasswords();
    }
    // Pumps messages instead of sleeping, so the windows on this thread keep working while the job
    // runs. After 30 seconds it gives up and returns whatever the result box holds, so a hung job
    // shows up as a text mismatch in the caller.
    std::string waitForPasswords() {
        const DWORD end = GetTickCount() + 30000;
        // The signed difference survives the wrap of the tick counter. Started at 4294960000, the
        // end wraps to 22704; the first difference is then -30000 as a LONG, still below zero,
        // where a plain comparison would stop at once.
        while ((jobRunning() || window->pages().passwordPage().progressWindow()) &&
               static_cast<LONG>(GetTickCount() - end) < 0)
            pumpMessages(10);
        return window->pages().passwordPage().resultBoxText();
    }
};

std::size_t countOf(const std::string& text, char c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace

TEST(RulesPage, ListsEverySetWithItsTickNumberNameAndMinimum) {
    RulesPageProgram program({{"Tilde", '~'}});
    EXPECT_EQ(program.rows(),
              (std::vector<std::wstring>{L"1 Upper Case Letters 3", L"2 Lower Case Letters 3", L"3 Digits 3",
                                         L"4 Special symbols 1", L"5 Tilde 2"}));
    for (int row = 0; row < 4; ++row) EXPECT_TRUE(program.ticked(row)) << row;
    EXPECT_FALSE(program.ticked(4));
    EXPECT_TRUE(program.enabled(IDC_RULES_ADD));
    // Nothing is selected after the start, and both buttons need a selection.
    EXPECT_FALSE(program.enabled(IDC_RULES_MODIFY));
    EXPECT_FALSE(program.enabled(IDC_RULES_DELETE));
}

TEST(RulesPage, TickingASetChangesTheVeryNextGeneration) {
    RulesPageProgram program({{"Tilde", '~'}});
    program.settings().passwordLength = 40;
    for (int row = 0; row < 4; ++row) program.tick(row, false);
    program.tick(4, true);
    // The tick reaches the settings in memory at once; no Save is involved.
    EXPECT_EQ(program.settings().characterSets[4].selected, 1);
    EXPECT_EQ(program.generate(), std::string(40, '~') + "\r\n") << "only the tilde set takes part";

    program.tick(4, false);
    program.tick(2, true);
    const std::string digitsOnly = program.generate();
    EXPECT_EQ(countOf(digitsOnly, '~'), 0u);
    // With only Digits ticked, all 40 characters must be digits; the line end is not counted.
    EXPECT_EQ(
        std::count_if(digitsOnly.begin(), digitsOnly.end(), [](char c) { return c >= '0' && c <= '9'; }), 40);

    // Selecting a row and ticking it are separate states, so this must leave both the setting and
    // the box alone.
    selectListRows(program.list, {2});  // a click on the row, not on its box
    EXPECT_EQ(program.settings().characterSets[2].selected, 1);
    EXPECT_TRUE(program.ticked(2));
}

// Modify needs at least one selected row, whatever its kind. Delete also needs every selected row
// to be a user set, row 4 or higher: {4, 6} allows it, while {3, 4} does not because row 3 is
// built in.
TEST(RulesPage, DeleteIsOfferedOnlyForUserSets) {
    struct Case {
        std::initializer_list<int> rows;
        bool modify;
        bool remove;
    };
    const Case cases[] = {
        {{}, false, false}, {{0}, true, false},   {{3}, true, false},    {{0, 1, 2, 3}, true, false},
        {{4}, true, true},  {{4, 6}, true, true}, {{3, 4}, true, false}, {{0, 7}, true, false},
    };
    RulesPageProgram program({{"five", '5'}, {"six", '6'}, {"seven", '7'}, {"eight", '8'}});
    for (const Case& c : cases) {
        selectListRows(program.list, c.rows);
        EXPECT_EQ(program.enabled(IDC_RULES_MODIFY), c.modify)
            << testing::PrintToString(std::vector<int>(c.rows));
        EXPECT_EQ(program.enabled(IDC_RULES_DELETE), c.remove)
            << testing::PrintToString(std::vector<int>(c.rows));
    }
    selectListRows(program.list, {3, 4});
    // The command goes straight to the page, past the disabled button, so this checks the
    // handler's own refusal and not just the button state.
    SendMessageW(program.page, WM_COMMAND, MAKEWPARAM(IDC_RULES_DELETE, BN_CLICKED), 0);
    EXPECT_TRUE(program.boxes.boxes.empty()) << "a forced click on a built-in selection asks nothing";
    EXPECT_EQ(program.settings().characterSets.size(), 8u);
}

// Rows 4 and 6 have a gap between them to expose shifting indexes. Erasing index 4 first moves
// "seven" from 6 to 5, so erasing index 6 next would remove "eight"; the expected remainder is
// "six" and "eight".
TEST(RulesPage, DeletingRowsFiveAndSevenRenumbersTheRest) {
    for (bool yes : {false, true}) {
        RulesPageProgram program({{"five", '5'}, {"six", '6'}, {"seven", '7'}, {"eight", '8'}});
        selectListRows(program.list, {4, 6});
        // The answer has to be in place before the press, since the question is asked while the
        // press is being handled.
        program.boxes.answers = {yes};
        press(program.page, IDC_RULES_DELETE);
        ASSERT_EQ(program.boxes.boxes.size(), 1u);
        EXPECT_EQ(program.boxes.boxes[0].caption, L"Warning");
        EXPECT_EQ(program.boxes.boxes[0].text, L"Are you sure you want to delete 2 record(s)?");
        EXPECT_EQ(program.boxes.boxes[0].icon, 202);
        if (!yes) {
            EXPECT_EQ(program.rows().size(), 8u) << "No leaves the list";
            continue;
        }
        EXPECT_EQ(program.rows(), (std::vector<std::wstring>{
                                      L"1 Upper Case Letters 3", L"2 Lower Case Letters 3", L"3 Digits 3",
                                      L"4 Special symbols 1", L"5 six 2", L"6 eight 2"}));
        EXPECT_EQ(program.settings().characterSets.size(), 6u);
        EXPECT_FALSE(program.enabled(IDC_RULES_DELETE));
    }
}

// A user adds "Hex" with 0-9 and A-F and minimum 2, ticks it, and the next passwords hold at
// least two of its characters.
TEST(RulesPage, AnAddedSetTakesPartOnceTicked) {
    RulesPageProgram program;
    DialogScript script;
    script.then(kSetCaption, [&](HWND editor) {
        SetDlgItemTextW(editor, IDC_SET_NAME, L"Hex");
        typeAndLeave(editor, IDC_SET_MIN, L"2");
        for (const auto& [first, last] : {std::pair{L"0", L"9"}, std::pair{L"A", L"F"}}) {
            script.then(kCharCaption, [first, last](HWND characters) {
                press(characters, IDC_CHAR_RANGE);
                SetDlgItemTextW(characters, IDC_CHAR_FIRST, first);
                SetDlgItemTextW(characters, IDC_CHAR_LAST, last);
                SendMessageW(characters, WM_COMMAND, IDOK, 0);
            });
            press(editor, IDC_SET_ADD);
        }
        SendMessageW(editor, WM_COMMAND, IDOK, 0);
    });
    press(program.page, IDC_RULES_ADD);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(program.boxes.boxes.empty());
    ASSERT_EQ(program.rows().back(), L"5 Hex 2");
    EXPECT_FALSE(program.ticked(4)) << "a new set starts unticked";
    const CharacterSet& hex = program.settings().characterSets[4];
    EXPECT_EQ(std::string(hex.codes.begin(), hex.codes.end()), "0123456789ABCDEF");

    for (int row = 0; row < 4; ++row) program.tick(row, row == 1);  // lower case letters and Hex
    program.tick(4, true);
    program.setPasswordCount(50);
    const std::string passwords = program.generate();
    std::size_t lines = 0;
    for (std::size_t start = 0; start < passwords.size(); ++lines) {
        const std::size_t end = passwords.find("\r\n", start);
        const std::string password = passwords.substr(start, end - start);
        const auto hexCount = std::count_if(password.begin(), password.end(),
                                            [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'F'); });
        EXPECT_GE(hexCount, 2) << password;
        start = end + 2;
    }
    EXPECT_EQ(lines, 50u);
}

TEST(RulesPage, ModifyEditsTheFirstSelectedSetAndCancelChangesNothing) {
    for (bool ok : {false, true}) {
        RulesPageProgram program({{"five", '5'}});
        program.tick(4, true);
        // With rows 2, 3 and 4 selected the editor must open on row 2, which is why it shows
        // "Digits".
        selectListRows(program.list, {2, 3, 4});
        DialogScript script;
        script.then(kSetCaption, [&](HWND editor) {
            EXPECT_EQ(itemText(editor, IDC_SET_NAME), L"Digits");
            typeAndLeave(editor, IDC_SET_MIN, L"1");
            SendMessageW(editor, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
        press(program.page, IDC_RULES_MODIFY);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(program.settings().characterSets[2].minCount, ok ? 1 : 3);
        EXPECT_EQ(program.rows()[2], ok ? L"3 Digits 1" : L"3 Digits 3");
        EXPECT_TRUE(program.ticked(2)) << "modifying keeps the tick";
        // This holds after Cancel as well as after OK.
        EXPECT_FALSE(program.enabled(IDC_RULES_MODIFY)) << "a refill leaves nothing selected";
    }
}

// A running job works on the sets it copied when it started, so the sets stay editable.
TEST(RulesPage, SetsEditedWhileAJobRunsDoNotReachThatJob) {
    RulesPageProgram program({{"Tilde", '~'}});
    program.setPasswordCount(20000);
    program.settings().passwordLength = 16;
    program.startGeneration();
    const HWND progress = program.window->pages().passwordPage().progressWindow();
    ASSERT_NE(progress, nullptr);
    // Suspending holds the job while the ticks change, so passwords are still to be made when it
    // resumes. Without the pause the job could finish first and the test would prove nothing.
    SendMessageW(progress, WM_GENERATION_SUSPEND, 0, 0);
    for (int row = 0; row < 4; ++row) program.tick(row, false);
    program.tick(4, true);
    SendMessageW(progress, WM_GENERATION_RESUME, 0, 0);
    const std::string during = program.waitForPasswords();
    // 20000 passwords of 16 characters plus a two-character line end make 360000 characters.
    EXPECT_EQ(during.size(), 20000u * 18u);
    EXPECT_EQ(countOf(during, '~'), 0u) << "the running job kept the sets it started with";

    program.setPasswordCount(1);
    program.settings().passwordLength = 16;  // typing the count stored the length box too
    EXPECT_EQ(program.generate(), std::string(16, '~') + "\r\n") << "the next job sees the edit";
}

TEST(RulesPage, TheMinNumberTipFollowsAResizedColumn) {
    RulesPageProgram program;
    const HeaderTipList& list = program.window->pages().rulesPage().list();
    ASSERT_EQ(SendMessageW(list.tips(), TTM_GETTOOLCOUNT, 0, 0), 4);
    const auto minNumberTool = [&](std::wstring& text) {
        wchar_t buffer[128] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        // A tooltip control finds a tool by the pair of window and id, so both must match the
        // registration. The ids run one ahead of the columns.
        info.hwnd = list.header();
        info.uId = 4;  // column 3
        info.lpszText = buffer;
        EXPECT_TRUE(SendMessageW(list.tips(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
        text = buffer;
        return info.rect;
    };
    std::wstring text;
    RECT rect = minNumberTool(text);
    EXPECT_EQ(text, L"Min number");
    // The tool's rectangle starts where the widths of columns 0 to 2 end, at 210, and is column
    // 3's 110 wide, so it ends at 320. Widening "Name" from 120 to 200 moves both edges by 80, to
    // 290 and 400.
    EXPECT_EQ(rect.left, 60 + 30 + 120);
    EXPECT_EQ(rect.right, 60 + 30 + 120 + 110);

    SendMessageW(program.list, LVM_SETCOLUMNWIDTH, 2, 200);  // "Name" widened
    rect = minNumberTool(text);
    EXPECT_EQ(rect.left, 60 + 30 + 200);
    EXPECT_EQ(rect.right, 60 + 30 + 200 + 110);
}
