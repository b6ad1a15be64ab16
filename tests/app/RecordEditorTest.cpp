// The record editor "Add/Modify Password", opened by the stored passwords page's Add.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/framework/Text.h"
#include "core/storage/StoredPasswordEdits.h"
#include "tests/app/StoredPasswordsTestSupport.h"

namespace {

// The program is already running when the constructor returns, so a test changes the settings
// after making the host and before opening the editor.
struct EditorHost : ProgramWindow {
    HWND page = nullptr;
    EditorHost() {
        start();
        page = window->pages().storedPasswordsPage().hwnd();
    }
    // Opens the editor with Add and runs `inside` in it; the editor is cancelled afterwards unless
    // `inside` closed it.
    void withEditor(const std::function<void(HWND)>& inside) {
        // `inside` runs while the editor is open. What a test wants to know of the boxes has to be
        // read there and kept in its own variables, as the editor is closed afterwards.
        WhenDialogOpens open(kRecordEditorCaption, [&](HWND editor) {
            inside(editor);
            // An OK that was accepted has closed the editor already; Cancel is for one that is
            // still open.
            if (IsWindow(editor) && IsWindowVisible(editor)) clickButton(editor, IDCANCEL);
        });
        clickButton(page, IDC_STORED_ADD);
        ASSERT_EQ(open.timesSeen, 1);
    }
};

std::wstring boxText(HWND editor, int id) {
    return windowText(GetDlgItem(editor, id));
}

// Counts the characters of `text` that belong to `set`. The cast matters where char is signed: a
// byte of 128 or more would otherwise turn negative and match no code.
std::size_t countFrom(const std::string& text, const CharacterSet& set) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [&](char c) {
        return std::find(set.codes.begin(), set.codes.end(), static_cast<unsigned char>(c)) !=
               set.codes.end();
    }));
}

}  // namespace

// The first OK finds only spaces, warns and leaves the editor open; the second stores the record.
// Hence exactly one message box and one record.
TEST(RecordEditor, OkStripsWhiteSpaceAndRefusesAnEmptyPassword) {
    EditorHost host;
    bool openAfterSpaces = false;
    host.withEditor([&](HWND editor) {
        SetDlgItemTextW(editor, IDC_RECORD_NAME_LOGIN, L"  bob\t ");
        SetDlgItemTextW(editor, IDC_RECORD_PASSWORD, L"   ");
        clickButton(editor, IDOK);
        openAfterSpaces = IsWindowVisible(editor) != 0;
        EXPECT_EQ(boxText(editor, IDC_RECORD_PASSWORD), L"   ") << "the boxes keep what was typed";
        // White space goes from the ends alone: the space inside "p w" has to survive into the
        // record.
        SetDlgItemTextW(editor, IDC_RECORD_PASSWORD, L" p w \r\n");
        SetDlgItemTextW(editor, IDC_RECORD_URL, L"  http://x/  ");
        clickButton(editor, IDOK);
    });
    EXPECT_TRUE(openAfterSpaces);
    ASSERT_EQ(host.boxes.boxes.size(), 1u);
    EXPECT_EQ(host.boxes.boxes[0].text, L"You should enter Password");
    EXPECT_EQ(host.boxes.boxes[0].caption, L"Warning");
    EXPECT_EQ(host.boxes.boxes[0].icon, 201);
    EXPECT_EQ(records(host.storedRecords()), std::vector<std::string>{"bob|p w|http://x/"});
}

TEST(RecordEditor, GenerateWithTheDefaultSetsGivesTwelveCharactersWithTheMinimums) {
    EditorHost host;
    host.settings().characterSets = defaultCharacterSets();
    for (auto& set : host.settings().characterSets) set.selected = 1;
    host.settings().passwordLength = 12;
    // Gathered while the editor is open and checked after it closes, so a failed ASSERT does not
    // leave the dialog's handler halfway.
    std::vector<std::string> generated;
    host.withEditor([&](HWND editor) {
        for (int i = 0; i < 20; ++i) {
            clickButton(editor, IDC_RECORD_GENERATE);
            generated.push_back(stripWhiteSpace(narrow(boxText(editor, IDC_RECORD_PASSWORD))));
        }
    });
    // No warning came up, so each of the twenty clicks was free to make a password.
    EXPECT_EQ(host.boxes.texts(), std::vector<std::wstring>{});
    for (const std::string& password : generated) {
        ASSERT_EQ(password.size(), 12u) << password;
        for (const CharacterSet& set : host.settings().characterSets)
            EXPECT_GE(countFrom(password, set), static_cast<std::size_t>(set.minCount)) << password;
    }
    // std::unique finds only equal neighbours, so the list is sorted first to bring duplicates
    // together.
    std::sort(generated.begin(), generated.end());
    EXPECT_EQ(std::unique(generated.begin(), generated.end()), generated.end())
        << "twenty different passwords";
}

TEST(RecordEditor, GenerateWarningsLeaveThePasswordBoxAsItWas) {
    // `selected` goes to all sets alike, and `message` is the full text of the warning expected.
    struct Case {
        const char* name;
        int length;
        bool selected;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"length 9 below the minimums", 9, true,
         L"Password length is not enough to generate password(s) according to 'Password Generator "
         L"Settings'."},
        {"no set ticked", 12, false, L"Password can't be generated, as no characters sets are selected."},
    };
    EditorHost host;
    for (const Case& c : cases) {
        // One host serves both cases, so the boxes of the case before are dropped to keep the
        // count at one.
        host.boxes.boxes.clear();
        host.settings().characterSets = defaultCharacterSets();
        for (auto& set : host.settings().characterSets) set.selected = c.selected ? 1 : 0;
        host.settings().passwordLength = c.length;
        std::wstring after;
        host.withEditor([&](HWND editor) {
            // Text that Generate would overwrite; finding it unchanged shows that the refusal came
            // before the box was touched.
            SetDlgItemTextW(editor, IDC_RECORD_PASSWORD, L"typed");
            clickButton(editor, IDC_RECORD_GENERATE);
            after = boxText(editor, IDC_RECORD_PASSWORD);
        });
        EXPECT_EQ(after, L"typed") << c.name;
        ASSERT_EQ(host.boxes.boxes.size(), 1u) << c.name;
        EXPECT_EQ(host.boxes.boxes[0].text, c.message);
        EXPECT_EQ(host.boxes.boxes[0].caption, L"Warning");
    }
}

TEST(RecordEditor, ThePasswordIsMaskedUnlessShowPasswordIsTicked) {
    EditorHost host;
    std::vector<bool> masked;
    host.withEditor([&](HWND editor) {
        const HWND box = GetDlgItem(editor, IDC_RECORD_PASSWORD);
        // EM_GETPASSWORDCHAR gives 0 when the edit box shows its text plainly, so anything else
        // means masked.
        masked.push_back(SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0) != 0);
        for (int click = 0; click < 2; ++click) {  // ticks the box, then clears it
            clickButton(editor, IDC_RECORD_SHOW_PASSWORD);
            masked.push_back(SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0) != 0);
        }
    });
    EXPECT_EQ(masked, (std::vector<bool>{true, false, true}));
}

TEST(RecordEditor, GoRefusesWhatIsNotAWebAddress) {
    EditorHost host;
    const std::vector<std::wstring> urls = {L"calc.exe", L"C:\\Windows\\notepad.exe", L"file:///C:/boot.ini",
                                            L""};
    host.withEditor([&](HWND editor) {
        for (const std::wstring& url : urls) {
            SetDlgItemTextW(editor, IDC_RECORD_URL, url.c_str());
            clickButton(editor, IDC_RECORD_GO);
        }
    });
    // One warning for each address, the empty one included.
    ASSERT_EQ(host.boxes.boxes.size(), urls.size());
    for (const auto& box : host.boxes.boxes) {
        EXPECT_EQ(box.text, L"Only web addresses (http:// or https://) can be opened.");
        EXPECT_EQ(box.caption, L"Warning");
        EXPECT_EQ(box.icon, 201);
    }
}
