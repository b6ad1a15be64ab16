// The stored passwords list's context menu and keys: copy, open, modify and delete the selected
// records without the buttons.
#include <gtest/gtest.h>

#include "app/generators/Clipboard.h"
#include "app/storedpasswords/StoredPasswordsPage.h"
#include "tests/app/StoredPasswordsTestSupport.h"
#include "tests/support/StoredPasswordFields.h"

namespace {

struct StoredPage : ProgramWindow {
    HWND page = nullptr;
    HWND list = nullptr;
    explicit StoredPage(int records, ClipboardClock clock = {}) {
        clipboardClock = clock;
        start();
        addRecords(*this, records);
        page = window->pages().storedPasswordsPage().hwnd();
        list = storedList(page);
        window->pages().storedPasswordsPage().refresh();
    }
    void reset(int records) {
        resetRecords(*this, records);
        window->pages().storedPasswordsPage().refresh();
        boxes.boxes.clear();
    }
    void menuCommand(int command) { SendMessageW(page, WM_COMMAND, MAKEWPARAM(command, 0), 0); }
};

// Presses a key on the list the way the message loop hands it over, modifiers held as given.
void pressKey(HWND page, HWND list, WORD key, bool control = false) {
    BYTE state[256] = {};
    // The whole table is read first so that only Ctrl changes and the other keys keep their state.
    GetKeyboardState(state);
    const BYTE savedControl = state[VK_CONTROL];
    // The high bit, 0x80, marks a key as down. Without `control` the key is explicitly released,
    // so a Ctrl still down in the table cannot turn a plain C into Ctrl+C.
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
    MSG message{list, WM_KEYDOWN, key, 1, GetTickCount(), {}};
    // The dialog handling gets the message first and may consume it, as it can with Enter; only a
    // message it declines is translated and dispatched. Going straight to the list would miss that
    // step.
    if (!IsDialogMessageW(page, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Ctrl is put back, since the table belongs to the test's thread and would affect later key
    // presses.
    state[VK_CONTROL] = savedControl;
    SetKeyboardState(state);
}

}  // namespace

TEST(StoredPasswordsKeys, CopyCommandsPutTheFirstSelectedRecordOnTheClipboard) {
    struct Case {
        const char* how;
        std::function<void(StoredPage&)> act;
        std::string expected;
    };
    const Case cases[] = {
        {"menu Copy Password", [](StoredPage& p) { p.menuCommand(StoredPasswordsPage::kCopyPassword); },
         "pw2"},
        {"menu Copy Name/Login", [](StoredPage& p) { p.menuCommand(StoredPasswordsPage::kCopyNameLogin); },
         "name2"},
        {"Ctrl+C", [](StoredPage& p) { pressKey(p.page, p.list, 'C', true); }, "pw2"},
        {"C without Ctrl", [](StoredPage& p) { pressKey(p.page, p.list, 'C'); }, "<none>"},
    };
    StoredPage program(3);
    for (const Case& c : cases) {
        program.reset(3);
        emptyClipboard();
        // Rows count from 0, so these are name2 and name3, and the upper one, with pw2, is
        // expected.
        selectRows(program.page, {1, 2});
        c.act(program);
        EXPECT_EQ(clipboardText(), c.expected) << c.how;
    }
}

// A copied field is one secret whatever it holds: one with a line break is emptied after the
// clean-up delay like any other.
TEST(StoredPasswordsKeys, ACopiedFieldWithALineBreakIsEmptiedAfterTheDelay) {
    StoredPage program(1, ClipboardClock{20});
    program.preferences().clipboardClearSeconds = 10;
    StoredPassword record = program.storedRecords()[0];
    record.password = "first\r\nsecond";
    record.nameLogin = "alice\nbob";
    program.installation.replaceRecord(0, record);
    program.window->pages().storedPasswordsPage().refresh();
    for (const int command : {StoredPasswordsPage::kCopyPassword, StoredPasswordsPage::kCopyNameLogin}) {
        SCOPED_TRACE(command == StoredPasswordsPage::kCopyPassword ? "password" : "name/login");
        selectRows(program.page, {0});
        program.menuCommand(command);
        EXPECT_EQ(clipboardText(),
                  command == StoredPasswordsPage::kCopyPassword ? record.password : record.nameLogin);
        pumpMessages(400);
        EXPECT_EQ(clipboardText(), "<none>") << "emptied once the delay passed";
    }
}

TEST(StoredPasswordsKeys, EnterAndDoubleClickModifyTheFirstSelectedRecord) {
    struct Case {
        const char* how;
        std::function<void(StoredPage&)> act;
    };
    const Case cases[] = {
        {"Enter", [](StoredPage& p) { pressKey(p.page, p.list, VK_RETURN); }},
        {"menu Modify", [](StoredPage& p) { p.menuCommand(StoredPasswordsPage::kModifyRecord); }},
        {"double click",
         [](StoredPage& p) {
             // LVM_GETITEMRECT takes the wanted part of the row from the `left` field and then
             // overwrites the structure with the rectangle.
             RECT row{LVIR_BOUNDS};
             SendMessageW(p.list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
             // 40 pixels in and at half the row's height, so the click lands inside row 1 and not
             // on its edge.
             const LPARAM at = MAKELPARAM(row.left + 40, (row.top + row.bottom) / 2);
             // Windows delivers a double click as down, up, double click, up, so the list gets the
             // full sequence.
             SendMessageW(p.list, WM_LBUTTONDOWN, MK_LBUTTON, at);
             SendMessageW(p.list, WM_LBUTTONUP, 0, at);
             SendMessageW(p.list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
             SendMessageW(p.list, WM_LBUTTONUP, 0, at);
         }},
    };
    StoredPage program(3);
    for (const Case& c : cases) {
        program.reset(3);
        std::wstring nameShown;
        WhenDialogOpens edit(kRecordEditorCaption, [&](HWND editor) {
            nameShown = windowText(GetDlgItem(editor, IDC_RECORD_NAME_LOGIN));
            // Cancelling closes the modal editor, so the action that opened it can return, and
            // leaves the three records as they were.
            clickButton(editor, IDCANCEL);
        });
        selectRows(program.page, {1});
        SetFocus(program.list);
        c.act(program);
        EXPECT_EQ(edit.timesSeen, 1) << c.how;
        EXPECT_EQ(nameShown, L"name2") << c.how;
        EXPECT_EQ(rowCount(program.page), 3) << c.how;
    }
}

TEST(StoredPasswordsKeys, DeleteKeyAndMenuDeleteAskFirst) {
    struct Case {
        const char* how;
        std::function<void(StoredPage&)> act;
    };
    const Case cases[] = {
        {"Delete key", [](StoredPage& p) { pressKey(p.page, p.list, VK_DELETE); }},
        {"menu Delete", [](StoredPage& p) { p.menuCommand(StoredPasswordsPage::kDeleteRecords); }},
    };
    StoredPage program(3);
    for (const Case& c : cases) {
        program.reset(3);
        // The question is answered with yes, so the deletion goes through and the remaining
        // records can be checked.
        program.boxes.answers = {true};
        selectRows(program.page, {0, 2});
        c.act(program);
        EXPECT_EQ(program.boxes.texts(),
                  std::vector<std::wstring>{L"Are you sure you want to delete 2 record(s)?"})
            << c.how;
        EXPECT_EQ(nameLogins(program.storedRecords()), std::vector<std::string>{"name2"}) << c.how;
    }
}

TEST(StoredPasswordsKeys, OpenUrlRefusesWhatIsNotAWebAddress) {
    StoredPage program(1);
    StoredPassword record = program.storedRecords()[0];
    record.url = "C:\\Windows\\System32\\calc.exe";
    program.installation.replaceRecord(0, record);
    selectRows(program.page, {0});
    program.menuCommand(StoredPasswordsPage::kOpenUrl);
    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_EQ(program.boxes.boxes[0].text, L"Only web addresses (http:// or https://) can be opened.");
    EXPECT_EQ(program.boxes.boxes[0].caption, L"Warning");
    EXPECT_EQ(program.boxes.boxes[0].icon, 201);
}
