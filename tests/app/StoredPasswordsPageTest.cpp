// The stored passwords page through its real window, inside the real main window.
#include <gtest/gtest.h>

#include "app/shell/AppMessages.h"
#include "app/storedpasswords/StoredPasswordsPage.h"
#include "core/storage/Passwords.h"
#include "tests/app/StoredPasswordsTestSupport.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

struct StoredPage : ProgramWindow {
    HWND page = nullptr;
    explicit StoredPage(int records = 0) {
        start();
        addRecords(*this, records);
        page = window->pages().storedPasswordsPage().hwnd();
        window->pages().storedPasswordsPage().refresh();
    }
    // Starts a case of a table afresh on the same window.
    void reset(int records) {
        resetRecords(*this, records);
        window->pages().storedPasswordsPage().refresh();
        boxes.boxes.clear();
    }
};

struct ButtonStates {
    bool add, modify, remove;
    bool operator==(const ButtonStates&) const = default;
};
// The values must stand in the order of the fields. All three are bool, so a swapped pair would
// compile and report the wrong button.
ButtonStates buttons(HWND page) {
    return {isEnabled(page, IDC_STORED_ADD), isEnabled(page, IDC_STORED_MODIFY),
            isEnabled(page, IDC_STORED_DELETE)};
}

}  // namespace

TEST(StoredPasswordsPage, ButtonsFollowTheSelection) {
    struct Case {
        int records;
        std::vector<int> selected;
        ButtonStates expected;
    };
    const Case cases[] = {
        {0, {}, {true, false, false}},
        {3, {}, {true, false, false}},
        {3, {1}, {true, true, true}},
        {3, {0, 2}, {true, true, true}},
    };
    StoredPage program;
    for (const Case& c : cases) {
        program.reset(c.records);
        EXPECT_EQ(rowCount(program.page), c.records);
        selectRows(program.page, c.selected);
        EXPECT_EQ(buttons(program.page), c.expected)
            << c.records << " records, " << c.selected.size() << " selected";
        // The page's own view of the selection is compared with what was selected in the list,
        // since the two could drift apart.
        EXPECT_EQ(program.window->pages().storedPasswordsPage().selectedRows().size(), c.selected.size());
    }
}

TEST(StoredPasswordsPage, LockedDisablesEveryButtonUntilUnlocked) {
    ProgramWindow program;
    prepareEncrypted(program, [](StoredPasswordList& list) { addRecords(list, 2); });
    MainWindow& window = program.start();
    const HWND page = window.pages().storedPasswordsPage().hwnd();
    ASSERT_TRUE(window.installation().isLocked());
    EXPECT_EQ(rowCount(page), 0);
    EXPECT_EQ(buttons(page), (ButtonStates{false, false, false}));

    unlock(program);
    ASSERT_FALSE(window.installation().isLocked());
    EXPECT_EQ(rowCount(page), 2);
    EXPECT_EQ(buttons(page), (ButtonStates{true, false, false}));
    selectRows(page, {1});
    EXPECT_EQ(buttons(page), (ButtonStates{true, true, true}));

    program.command(IDM_TOOLBAR_LOCK);
    ASSERT_TRUE(window.installation().isLocked());
    EXPECT_EQ(rowCount(page), 0);
    EXPECT_EQ(buttons(page), (ButtonStates{false, false, false}));
}

TEST(StoredPasswordsPage, RowsShowNumberNameMaskedPasswordAndUrl) {
    StoredPage program;
    program.setStoredRecords({{"alice", "x", "http://a/"}, {"bob", "a very long password indeed", ""}});
    program.window->pages().storedPasswordsPage().refresh();

    const std::wstring mask(8, L'\x2022');
    const std::wstring expected[2][4] = {{L"1", L"alice", mask, L"http://a/"}, {L"2", L"bob", mask, L""}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(cellText(program.page, row, column), expected[row][column]) << row << "," << column;

    const wchar_t* headings[] = {L"N", L"Name/Login", L"Password", L"Url"};
    const int widths[] = {30, 120, 110, 180};
    for (int column = 0; column < 4; ++column) {
        wchar_t text[64] = {};
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH;
        info.pszText = text;
        info.cchTextMax = 64;
        SendMessageW(storedList(program.page), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
        EXPECT_STREQ(text, headings[column]);
        EXPECT_EQ(info.cx, widths[column]);
    }
}

TEST(StoredPasswordsPage, AddOpensTheEditorWithAWebPrefixAndAppendsOnOk) {
    StoredPage program(2);
    std::wstring urlShown, numberShown;
    // Set up before the click, because the click does not return until the modal editor is closed;
    // this handler fills it in and closes it meanwhile.
    WhenDialogOpens add(kRecordEditorCaption, [&](HWND editor) {
        urlShown = windowText(GetDlgItem(editor, IDC_RECORD_URL));
        numberShown = windowText(GetDlgItem(editor, IDC_RECORD_NUMBER));
        SetDlgItemTextW(editor, IDC_RECORD_NAME_LOGIN, L"carol");
        SetDlgItemTextW(editor, IDC_RECORD_PASSWORD, L"secret");
        clickButton(editor, IDOK);
    });
    clickButton(program.page, IDC_STORED_ADD);
    EXPECT_EQ(urlShown, L"http://www.");
    EXPECT_EQ(numberShown, L"3") << "the number the new record gets";
    ASSERT_EQ(rowCount(program.page), 3);
    // The address was left as the editor offered it, so the prefix itself is stored.
    EXPECT_EQ(records(program.storedRecords()).back(), "carol|secret|http://www.");
    EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()), 3);
    EXPECT_EQ(cellText(program.page, 2, 0), L"3");
}

TEST(StoredPasswordsPage, CancelledEditorChangesNothing) {
    StoredPage program(2);
    const auto before = records(program.storedRecords());
    WhenDialogOpens cancel(kRecordEditorCaption, [](HWND editor) {
        SetDlgItemTextW(editor, IDC_RECORD_PASSWORD, L"changed");
        clickButton(editor, IDCANCEL);
    });
    clickButton(program.page, IDC_STORED_ADD);
    // Modify is disabled without a selection, so a row has to be chosen before its button is
    // clicked.
    selectRows(program.page, {0});
    clickButton(program.page, IDC_STORED_MODIFY);
    // Shows that the editor opened for both Add and Modify; an unchanged list alone would also
    // result from buttons that do nothing.
    EXPECT_EQ(cancel.timesSeen, 2);
    EXPECT_EQ(records(program.storedRecords()), before);
}

TEST(StoredPasswordsPage, ModifyWithTwoRowsEditsTheUpperOne) {
    StoredPage program(3);
    std::wstring nameShown, numberShown;
    WhenDialogOpens modify(kRecordEditorCaption, [&](HWND editor) {
        nameShown = windowText(GetDlgItem(editor, IDC_RECORD_NAME_LOGIN));
        numberShown = windowText(GetDlgItem(editor, IDC_RECORD_NUMBER));
        SetDlgItemTextW(editor, IDC_RECORD_NAME_LOGIN, L"edited");
        clickButton(editor, IDOK);
    });
    // Rows 1 and 2 are name2 and name3; the editor must show the upper one, whose number is its
    // row plus one, 2.
    selectRows(program.page, {1, 2});
    clickButton(program.page, IDC_STORED_MODIFY);
    EXPECT_EQ(nameShown, L"name2");
    EXPECT_EQ(numberShown, L"2");
    EXPECT_EQ(nameLogins(program.storedRecords()), (std::vector<std::string>{"name1", "edited", "name3"}));
    // Only the name was edited, so the password must come through the editor unchanged.
    EXPECT_EQ(program.storedRecords()[1].password, "pw2");
    EXPECT_TRUE(program.window->pages().storedPasswordsPage().selectedRows().empty())
        << "a refill selects nothing";
}

TEST(StoredPasswordsPage, DeleteAsksThenRemovesTheSelectedRows) {
    struct Case {
        bool yes;
        std::vector<std::string> names;
    };
    // Rows 0 and 2 of five are name1 and name3, so yes leaves name2, name4 and name5, and no
    // leaves all five.
    const Case cases[] = {{true, {"name2", "name4", "name5"}},
                          {false, {"name1", "name2", "name3", "name4", "name5"}}};
    StoredPage program;
    for (const Case& c : cases) {
        program.reset(5);
        program.boxes.answers = {c.yes};
        selectRows(program.page, {0, 2});
        clickButton(program.page, IDC_STORED_DELETE);
        // Fatal, since the checks below read the first box.
        ASSERT_EQ(program.boxes.boxes.size(), 1u);
        EXPECT_EQ(program.boxes.boxes[0].text, L"Are you sure you want to delete 2 record(s)?");
        EXPECT_EQ(program.boxes.boxes[0].caption, L"Warning");
        EXPECT_EQ(program.boxes.boxes[0].icon, 202);
        EXPECT_TRUE(program.boxes.boxes[0].question);
        EXPECT_EQ(nameLogins(program.storedRecords()), c.names);
        EXPECT_EQ(program.storedRecords().size(), c.names.size());
        EXPECT_EQ(static_cast<std::int32_t>(program.storedRecords().size()),
                  static_cast<int>(c.names.size()));
        ASSERT_EQ(rowCount(program.page), static_cast<int>(c.names.size()));
        // Numbers follow the position and not the record: after the deletion name4 stands in row 1
        // and shows 2.
        for (int row = 0; row < rowCount(program.page); ++row)
            EXPECT_EQ(cellText(program.page, row, 0), std::to_wstring(row + 1));
    }
}

TEST(StoredPasswordsPage, ResizingPlacesTheControlsByTheRule) {
    StoredPage program;
    SetWindowPos(program.page, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    struct Case {
        int id;
        RECT expected;  // left, top, right, bottom in the page's client area
    };
    // The described rule below the 30 pixels of the filter row.
    const Case cases[] = {
        {IDC_STORED_FIND_LABEL, {10, 9, 45, 25}},   {IDC_STORED_FIND, {50, 5, 270, 27}},
        {IDC_STORED_FIND_COUNT, {280, 9, 410, 25}}, {IDC_STORED_LIST, {10, 50, 585, 345}},
        {IDC_STORED_FRAME, {5, 35, 590, 385}},      {IDC_STORED_ADD, {10, 355, 144, 380}},
        {IDC_STORED_MODIFY, {230, 355, 364, 380}},  {IDC_STORED_DELETE, {451, 355, 585, 380}},
    };
    for (const Case& c : cases) {
        RECT rect{};
        GetWindowRect(GetDlgItem(program.page, c.id), &rect);
        MapWindowPoints(nullptr, program.page, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, c.expected.left) << c.id;
        EXPECT_EQ(rect.top, c.expected.top) << c.id;
        EXPECT_EQ(rect.right, c.expected.right) << c.id;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.id;
    }
}
