// The stored passwords page's filter box, sorting headings and reuse marks, through the real window.
#include <gtest/gtest.h>

#include "app/storedpasswords/StoredPasswordsPage.h"
#include "tests/app/StoredPasswordsTestSupport.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

const StoredPasswordList kRecords = {
    {"alice", "same", "https://bank.example/"},        // 1
    {"Bob", "bob-pw", "http://shop.example/"},         // 2
    {"carol", "same", "http://forum.example/"},        // 3
    {"dave", "dave-pw", "https://www.BANK.example/"},  // 4
};

struct FindPage : ProgramWindow {
    HWND page = nullptr;
    HWND box = nullptr;
    FindPage() {
        start();
        setStoredRecords(kRecords);
        page = window->pages().storedPasswordsPage().hwnd();
        box = GetDlgItem(page, IDC_STORED_FIND);
        window->pages().storedPasswordsPage().refresh();
    }
    // Types `text` into the box one character at a time, as the keyboard does.
    void type(const std::wstring& text) {
        for (wchar_t c : text) SendMessageW(box, WM_CHAR, c, 1);
    }
    void clear() { SetWindowTextW(box, L""); }
    std::wstring count() const { return windowText(GetDlgItem(page, IDC_STORED_FIND_COUNT)); }
};

// The "N" column of every shown row.
std::vector<std::wstring> numbersShown(HWND page) {
    std::vector<std::wstring> numbers;
    for (int row = 0; row < rowCount(page); ++row) numbers.push_back(cellText(page, row, 0));
    return numbers;
}

// Presses a key on `control` the way the message loop hands it over, Ctrl held as given.
void pressKey(HWND page, HWND control, WORD key, bool withControl = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    BYTE saved[256];
    std::copy(std::begin(state), std::end(state), saved);
    state[VK_CONTROL] = state[VK_LCONTROL] = withControl ? 0x80 : 0;
    SetKeyboardState(state);
    MSG message{control, WM_KEYDOWN, key, 1, GetTickCount(), {}};
    if (!IsDialogMessageW(page, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    SetKeyboardState(saved);
}

// Clicks the heading of `column` with the mouse.
void clickHeading(HWND page, int column) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(storedList(page), LVM_GETHEADER, 0, 0));
    RECT rect{};
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// The sort arrow of each heading: 1 up, -1 down, 0 none.
std::vector<int> sortArrows(HWND page) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(storedList(page), LVM_GETHEADER, 0, 0));
    std::vector<int> arrows;
    for (int column = 0; column < 4; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
        arrows.push_back(item.fmt & HDF_SORTUP ? 1 : item.fmt & HDF_SORTDOWN ? -1 : 0);
    }
    return arrows;
}

}  // namespace

TEST(StoredPasswordsFind, TypingNarrowsTheRowsToNameOrUrlAndShowsTheCount) {
    struct Case {
        const wchar_t* typed;
        std::vector<std::wstring> numbers;
    };
    const Case cases[] = {
        {L"", {L"1", L"2", L"3", L"4"}},
        {L"b", {L"1", L"2", L"4"}},  // "bank" twice and "Bob"
        {L"ba", {L"1", L"4"}},       // either case
        {L"bank.", {L"1", L"4"}},
        {L"bob-pw", {}},  // never the password
        {L"SHOP", {L"2"}},
        {L"reused", {L"1", L"3"}},  // the word for shared passwords
        {L"reused forum", {L"3"}},
    };
    FindPage program;
    EXPECT_EQ(program.count(), L"4 of 4");
    for (const Case& c : cases) {
        program.clear();
        program.type(c.typed);
        EXPECT_EQ(numbersShown(program.page), c.numbers) << c.typed;
        EXPECT_EQ(program.count(), std::to_wstring(c.numbers.size()) + L" of 4") << c.typed;
    }
}

TEST(StoredPasswordsFind, EscInTheBoxClearsItAndCtrlFPutsTheFocusThere) {
    FindPage program;
    SetFocus(program.box);
    program.type(L"alice");
    ASSERT_EQ(rowCount(program.page), 1);
    pressKey(program.page, program.box, VK_ESCAPE);
    EXPECT_EQ(windowText(program.box), L"");
    EXPECT_EQ(rowCount(program.page), 4);
    EXPECT_EQ(GetFocus(), program.box);

    for (const int from : {IDC_STORED_LIST, IDC_STORED_ADD}) {
        const HWND control = GetDlgItem(program.page, from);
        SetFocus(control);
        pressKey(program.page, control, 'F');
        EXPECT_EQ(GetFocus(), control) << "F without Ctrl stays where it is: " << from;
        pressKey(program.page, control, 'F', true);
        EXPECT_EQ(GetFocus(), program.box) << from;
    }
}

TEST(StoredPasswordsFind, ModifyAndDeleteActOnTheRecordsTheShownRowsStandFor) {
    FindPage program;
    program.type(L"carol");
    ASSERT_EQ(numbersShown(program.page), (std::vector<std::wstring>{L"3"}));
    std::wstring nameShown, numberShown;
    WhenDialogOpens modify(kRecordEditorCaption, [&](HWND editor) {
        nameShown = windowText(GetDlgItem(editor, IDC_RECORD_NAME_LOGIN));
        numberShown = windowText(GetDlgItem(editor, IDC_RECORD_NUMBER));
        SetDlgItemTextW(editor, IDC_RECORD_NAME_LOGIN, L"caroline");
        clickButton(editor, IDOK);
    });
    selectRows(program.page, {0});
    clickButton(program.page, IDC_STORED_MODIFY);
    EXPECT_EQ(nameShown, L"carol");
    EXPECT_EQ(numberShown, L"3");
    EXPECT_EQ(nameLogins(program.storedRecords()),
              (std::vector<std::string>{"alice", "Bob", "caroline", "dave"}));
    EXPECT_EQ(numbersShown(program.page), (std::vector<std::wstring>{L"3"})) << "the filter stays";

    program.clear();
    program.type(L"bank");
    program.boxes.answers = {true};
    selectRows(program.page, {1});
    clickButton(program.page, IDC_STORED_DELETE);
    EXPECT_EQ(nameLogins(program.storedRecords()), (std::vector<std::string>{"alice", "Bob", "caroline"}));
    EXPECT_EQ(numbersShown(program.page), (std::vector<std::wstring>{L"1"}));
    EXPECT_EQ(program.count(), L"1 of 3");
}

TEST(StoredPasswordsFind, EachHeadingSortsBothWaysWithItsArrowAndTheRecordsKeepTheirOrder) {
    struct Case {
        int column;
        std::vector<std::wstring> numbers;
        std::vector<int> arrows;
    };
    const Case cases[] = {
        {1, {L"1", L"2", L"3", L"4"}, {0, 1, 0, 0}},  // Name/Login: alice, Bob, carol, dave
        {1, {L"4", L"3", L"2", L"1"}, {0, -1, 0, 0}},
        {3,
         {L"3", L"2", L"1", L"4"},
         {0, 0, 0, 1}},  // Url: http://forum, http://shop, https://bank, https://www
        {3, {L"4", L"1", L"2", L"3"}, {0, 0, 0, -1}},
        {2, {L"1", L"3", L"2", L"4"}, {0, 0, 1, 0}},  // Password: the shared ones together first
        {2, {L"4", L"2", L"3", L"1"}, {0, 0, -1, 0}},
        {0, {L"1", L"2", L"3", L"4"}, {1, 0, 0, 0}},  // N: the list's own order
        {0, {L"4", L"3", L"2", L"1"}, {-1, 0, 0, 0}},
    };
    FindPage program;
    EXPECT_EQ(sortArrows(program.page), (std::vector<int>{1, 0, 0, 0}));
    for (const Case& c : cases) {
        clickHeading(program.page, c.column);
        EXPECT_EQ(numbersShown(program.page), c.numbers) << c.column;
        EXPECT_EQ(sortArrows(program.page), c.arrows) << c.column;
        EXPECT_EQ(program.storedRecords(), kRecords) << "forms.dat's order does not change";
    }
    clickHeading(program.page, 3);
    program.type(L"bank");
    EXPECT_EQ(numbersShown(program.page), (std::vector<std::wstring>{L"1", L"4"})) << "sorted and filtered";
    EXPECT_EQ(cellText(program.page, 0, 1), L"alice");
}

TEST(StoredPasswordsFind, APasswordAnotherRecordSharesIsMarkedUntilItIsChanged) {
    FindPage program;
    const std::wstring mask(8, L'\x2022');
    const std::vector<std::wstring> marked = {mask + L"  reused", mask, mask + L"  reused", mask};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(cellText(program.page, row, 2), marked[row]) << row;

    WhenDialogOpens modify(kRecordEditorCaption, [](HWND editor) {
        SetDlgItemTextW(editor, IDC_RECORD_PASSWORD, L"new and unique");
        clickButton(editor, IDOK);
    });
    selectRows(program.page, {2});
    clickButton(program.page, IDC_STORED_MODIFY);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(cellText(program.page, row, 2), mask) << row;
    program.type(L"reused");
    EXPECT_EQ(rowCount(program.page), 0);
}
