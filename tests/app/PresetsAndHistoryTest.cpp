// The generator's presets on its page and in the tray, the clipboard's clean-up and the hot key's
// history of recent passwords.
#include <gtest/gtest.h>

#include <thread>

#include "app/framework/Text.h"
#include "app/generators/Clipboard.h"
#include "core/engine/CharacterSet.h"
#include "core/storage/Passwords.h"
#include "tests/app/TrayTestSupport.h"

namespace {

// Returns only when the generation job has ended, so the callers can read the clipboard or the
// history straight away.
void pressHotKey(ProgramWindow& program) {
    SendMessageW(program.hwnd(), WM_HOTKEY, 162, MAKELPARAM(MOD_CONTROL, 'G'));
    waitForJob(program);
}

// Index 0 is "Default" and saved presets follow. CB_SETCURSEL tells the page nothing, so the
// selection message is sent as well; without it the box would change and the rules would not.
void choosePresetOnPage(HWND page, int index) {
    SendDlgItemMessageW(page, IDC_PASSGEN_PRESET, CB_SETCURSEL, index, 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PASSGEN_PRESET, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_PASSGEN_PRESET)));
}

std::wstring comboText(HWND page, int id) {
    const HWND box = GetDlgItem(page, id);
    const auto index = SendMessageW(box, CB_GETCURSEL, 0, 0);
    wchar_t text[128] = {};
    // With nothing selected the index is negative and the text stays empty. CB_GETLBTEXT takes no
    // buffer size, so an entry may hold at most 127 characters besides its end.
    if (index >= 0) SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// One entry for each character set, in the order of the settings: {0, 0, 1, 0} means that only the
// third set is ticked.
std::vector<std::uint8_t> ticks(const SavedSettings& settings) {
    std::vector<std::uint8_t> selected;
    for (const CharacterSet& set : settings.characterSets) selected.push_back(set.selected);
    return selected;
}

// The tray's items as the popup shows them when it opens.
std::vector<PopupItem> trayItems(MainWindow& window) {
    // The additions are brought up to date before the popup is read. The returned items are those
    // of this moment, so a test calls this again after a change.
    window.trayMenu().setAdditions(window.trayAdditions());
    return popupItems(window.trayMenu().popup());
}

bool onlyDigits(const std::string& text) {
    // An empty text holds no other character either, so it has to be ruled out on its own.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Puts text on the clipboard as another program would.
void copyAsAnotherProgram(const char* text) {
    // A failed assertion leaves only this helper, and the test that called it goes on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Drops every format of the earlier copy; setting CF_TEXT alone would leave the others in
    // place.
    EmptyClipboard();
    // One more byte for the zero that ends CF_TEXT data.
    const std::size_t size = std::strlen(text) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    // Once this succeeds the memory belongs to the system, so it is not freed here.
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

// The program, with ten seconds of the clean-up lasting 200 ms.
struct FastCleanupProgram : ProgramWindow {
    // A second of the delay counts as 20 ms, set before the program starts: 10 seconds take 200
    // ms, while 120 seconds take 2.4 s and are still pending when a short test ends.
    FastCleanupProgram() { clipboardClock.millisecondsPerSecond = 20; }
};

}  // namespace

TEST(Presets, ASavedPresetIsChosenFromTheTrayAndUsedByTheHotKey) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    const HWND page = window.pages().passwordPage().hwnd();
    // Digits only, eight of them: the rules as the rules page and the length box leave them.
    for (CharacterSet& set : program.settings().characterSets) set.selected = set.name == "Digits" ? 1 : 0;
    program.settings().passwordLength = 8;
    // The settings were changed directly and not through the controls, so the page is made to show
    // them before the preset is saved.
    window.pages().passwordPage().refresh();

    WhenDialogOpens name(L"Save Preset", [](HWND d) { answerDialog(d, IDC_PRESET_NAME_EDIT, L"PIN", IDOK); });
    clickButton(page, IDC_PASSGEN_PRESET_SAVE);
    pumpMessages(50);
    EXPECT_EQ(name.timesSeen, 1);
    EXPECT_EQ(comboText(page, IDC_PASSGEN_PRESET), L"PIN");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_PASSGEN_PRESET_DELETE)));
    EXPECT_NE(program.folder.read("preferences.ini").find("name = PIN"), std::string::npos)
        << "saved at once";

    // "Default" is the rules of settings.dat: there is none yet, so the defaults.
    choosePresetOnPage(page, 0);
    // All four sets are ticked again and the length is 12, although digits alone and 8 were in use
    // just before: choosing "Default" replaces the current rules.
    EXPECT_EQ(ticks(program.settings()), (std::vector<std::uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(program.settings().passwordLength, 12);
    EXPECT_EQ(GetDlgItemInt(page, IDC_PASSGEN_LENGTH, nullptr, FALSE), 12u) << "the page shows the rules";
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_PASSGEN_PRESET_DELETE))) << "Default cannot be deleted";

    // The lambda below refers to this variable, so filling it again later makes the same search
    // run over the new items.
    auto items = trayItems(window);
    const auto byText = [&](const std::wstring& text) {
        return std::find_if(items.begin(), items.end(),
                            [&](const PopupItem& i) { return i.record->text == text; });
    };
    // The assertions come before the uses below, since the end iterator must not be dereferenced.
    ASSERT_NE(byText(L"Default"), items.end());
    ASSERT_NE(byText(L"PIN"), items.end());
    EXPECT_TRUE(byText(L"Default")->state & MFS_CHECKED);
    EXPECT_FALSE(byText(L"PIN")->state & MFS_CHECKED);
    EXPECT_TRUE(byText(L"PIN")->type & MFT_OWNERDRAW) << "drawn like the rest";

    program.command(static_cast<int>(byText(L"PIN")->id));
    EXPECT_EQ(comboText(page, IDC_PASSGEN_PRESET), L"PIN");
    items = trayItems(window);
    EXPECT_TRUE(byText(L"PIN")->state & MFS_CHECKED);
    // The check mark is kept both in the menu's state and in the item's record, and the two have
    // to agree.
    EXPECT_TRUE(byText(L"PIN")->record->checked);

    emptyClipboard();
    pressHotKey(program);
    const std::string copied = clipboardText();
    // The preset's 8 digits and the "\r\n" that the hot key copies with them.
    ASSERT_EQ(copied.size(), 10u) << copied;
    EXPECT_TRUE(onlyDigits(copied.substr(0, 8))) << copied;
    EXPECT_FALSE(IsWindowVisible(window.hwnd()));
    EXPECT_TRUE(program.boxes.boxes.empty());
}

TEST(Presets, APresetWhoseSetIsGoneSaysSoWhenChosenAndUsesWhatIsLeft) {
    ProgramWindow program;
    // The third default set. Its digest is worked out here, so the preset's first "set" line
    // matches a set the program really has.
    CharacterSet digits = defaultCharacterSets()[2];
    program.folder.write("preferences.ini",
                         "version = 1\n[preset]\nname = Old\nlength = 20\n"
                         "set = 2 " +
                             setDigest(digits) + " Digits\nset = 1 0123456789abcdef Runes\n");
    // A "set" line holds the minimum count, the digest and the name. The digest given for "Runes"
    // belongs to no set, so that line is the one that cannot be honoured.
    MainWindow& window = program.start();
    const auto items = trayItems(window);
    const auto old =
        std::find_if(items.begin(), items.end(), [](const PopupItem& i) { return i.record->text == L"Old"; });
    ASSERT_NE(old, items.end());
    program.command(static_cast<int>(old->id));
    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_NE(program.boxes.boxes[0].text.find(L"\"Runes\" was deleted"), std::wstring::npos)
        << program.boxes.boxes[0].text;
    // The missing set is named in the box and left out. The rest of the preset still applies:
    // Digits alone, at least 2 of them, and a length of 20.
    EXPECT_EQ(ticks(program.settings()), (std::vector<std::uint8_t>{0, 0, 1, 0}));
    EXPECT_EQ(program.settings().characterSets[2].minCount, 2);
    EXPECT_EQ(program.settings().passwordLength, 20);
}

// A preferences.ini larger than the program ever writes (and than the reader's bound, which once
// stopped every start) is kept aside unread: the program starts on the defaults and says so once,
// and the exit writes a fresh file.
TEST(Presets, AFileLargerThanTheProgramWritesIsKeptAsideAndTheProgramStarts) {
    ProgramWindow program;
    program.prepare([](SavedSettings&) {});
    // 65 MiB of ";" after a preset that is well formed in itself, so a reader that took in just
    // the beginning would show up as a preset named "Lost".
    const std::string huge = "version = 1\n[preset]\nname = Lost\n" + std::string(std::size_t{65} << 20, ';');
    program.folder.write("preferences.ini", huge);
    // The window is built step by step here, so that the result of initialize() can be checked.
    program.window = std::make_unique<MainWindow>(program.installation);
    program.window->createWindow();
    ASSERT_EQ(program.window->initialize(), 1);
    pumpMessages(20);
    EXPECT_TRUE(IsWindowVisible(program.hwnd()));
    ASSERT_EQ(program.boxes.texts().size(), 1u);
    EXPECT_NE(
        program.boxes.texts()[0].find(L"is damaged: it is larger than the program ever writes. It was kept "
                                      L"as preferences.ini.bak-"),
        std::wstring::npos)
        << narrow(program.boxes.texts()[0]);
    EXPECT_TRUE(program.preferences().presets.empty());
    const auto kept = program.folder.filesStartingWith("preferences.ini.bak-");
    ASSERT_EQ(kept.size(), 1u);
    // The same size as was written: the file is set aside whole, not cut down to the part a reader
    // would take.
    EXPECT_EQ(std::filesystem::file_size(kept[0]), huge.size());

    program.command(IDM_TOOLBAR_EXIT);
    EXPECT_FALSE(IsWindow(program.hwnd()));
    // The exit has written a new file with little in it. The box count below is still one, so
    // neither the kept file nor the fresh one is reported again.
    EXPECT_LT(program.folder.read("preferences.ini").size(), std::size_t{4096});
    EXPECT_EQ(program.boxes.texts().size(), 1u);
}

TEST(Presets, DeleteAsksAndLeavesTheRules) {
    ProgramWindow program;
    program.folder.write("preferences.ini",
                         "version = 1\nactive-preset = Mine\n[preset]\nname = Mine\nlength = 30\n");
    MainWindow& window = program.start();
    const HWND page = window.pages().passwordPage().hwnd();
    // The preset named by "active-preset" is already selected after the start.
    EXPECT_EQ(comboText(page, IDC_PASSGEN_PRESET), L"Mine");

    clickButton(page, IDC_PASSGEN_PRESET_DELETE);  // answered No
    EXPECT_EQ(comboText(page, IDC_PASSGEN_PRESET), L"Mine");
    // One yes for the next question. With no answer queued, as for the click before, the question
    // counts as answered No and the preset stays.
    program.boxes.answers = {true};
    clickButton(page, IDC_PASSGEN_PRESET_DELETE);
    EXPECT_EQ(comboText(page, IDC_PASSGEN_PRESET), L"Default");
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_PASSGEN_PRESET, CB_GETCOUNT, 0, 0), 1);
    // The name must be gone from the preset's section and from "active-preset" as well, or the
    // next start would look for a preset that no longer exists.
    EXPECT_EQ(program.folder.read("preferences.ini").find("Mine"), std::string::npos);
    EXPECT_EQ(program.boxes.boxes.size(), 2u);
}

TEST(ClipboardCleanup, ASecretIsEmptiedAfterTheDelayAndALaterCopyIsLeftAlone) {
    FastCleanupProgram program;
    program.start();
    program.preferences().clipboardClearSeconds = 10;

    pressHotKey(program);
    EXPECT_NE(clipboardText(), "<none>");
    // Twice the 200 ms delay. Messages are pumped instead of sleeping, because the program's
    // window lives on this thread and handles its messages only while they are pumped.
    pumpMessages(400);
    EXPECT_EQ(clipboardText(), "<none>") << "emptied once the delay passed";

    pressHotKey(program);
    // Copied while the clean-up is still pending, so when it falls due the clipboard no longer
    // holds the program's copy.
    copyAsAnotherProgram("the user's own text");
    pumpMessages(400);
    EXPECT_EQ(clipboardText(), "the user's own text") << "a later copy is never emptied";

    // Many lines are the user's to keep.
    program.setPasswordCount(3);
    // Three passwords in one copy, each ended by a line break. After the same wait all three lines
    // are still there.
    pressHotKey(program);
    pumpMessages(400);
    const std::string many = clipboardText();
    EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 3) << many;
}

// Another program holds the clipboard open when the clean-up falls due: the clean-up waits until
// it can open the clipboard itself, and empties it then, while the copy is still the program's.
TEST(ClipboardCleanup, ASecretIsEmptiedOnceAnotherProgramLetsTheClipboardGo) {
    FastCleanupProgram program;
    program.start();
    program.preferences().clipboardClearSeconds = 10;
    // The same wait with two outcomes: if the other side only held the clipboard, the secret is
    // emptied afterwards; if it copied something, that text stays.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "the other program copied" : "the other program only looked");
        pressHotKey(program);
        ASSERT_NE(clipboardText(), "<none>");
        // Both events are manual-reset and start unset, so once set they stay set, and it does not
        // matter whether the waiting side arrives before or after.
        const HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        const HANDLE letGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread other([&] {
            // Its own window, as another program holds the clipboard.
            const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                               GetModuleHandleW(nullptr), nullptr);
            if (OpenClipboard(owner)) {
                SetEvent(opened);
                // Keeps the clipboard open until the test thread has let the whole delay pass, so
                // the first attempt to empty it cannot succeed.
                WaitForSingleObject(letGo, INFINITE);
                if (changed) {
                    // Makes this thread's window the clipboard's owner, which is what tells the
                    // new copy from the program's.
                    EmptyClipboard();
                    const char text[] = "copied meanwhile";
                    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
                    std::memcpy(GlobalLock(memory), text, sizeof text);
                    GlobalUnlock(memory);
                    SetClipboardData(CF_TEXT, memory);
                }
                CloseClipboard();
            }
            // Set here too, in case the clipboard could not be opened; otherwise the test thread
            // would wait for ever. Setting it a second time changes nothing.
            SetEvent(opened);
            // A window can be destroyed only by the thread that created it.
            DestroyWindow(owner);
        });
        WaitForSingleObject(opened, INFINITE);
        pumpMessages(400);  // the delay passes while the clipboard is held
        SetEvent(letGo);
        // Joined before the check, so that the other copy is complete and the clipboard closed.
        // The 300 ms after it give the clean-up time to try again.
        other.join();
        pumpMessages(300);
        EXPECT_EQ(clipboardText(), changed ? "copied meanwhile" : "<none>");
        CloseHandle(opened);
        CloseHandle(letGo);
    }
}

TEST(ClipboardCleanup, OffLeavesTheClipboardAndExitEmptiesAPendingSecret) {
    {
        // This program has its own block, so it is gone before the second one starts.
        FastCleanupProgram program;
        program.start();
        program.preferences().clipboardClearSeconds = 0;
        pressHotKey(program);
        pumpMessages(400);
        EXPECT_NE(clipboardText(), "<none>") << "Off";
    }
    FastCleanupProgram program;
    program.start();
    // 120 seconds are 2.4 s on this clock, far more than the 50 ms pumped below, so it must be the
    // exit and not the delay that empties the clipboard.
    program.preferences().clipboardClearSeconds = 120;
    pressHotKey(program);
    EXPECT_NE(clipboardText(), "<none>");
    program.boxes.answers = {true};
    program.command(IDM_EXIT);
    pumpMessages(50);
    EXPECT_EQ(clipboardText(), "<none>") << "emptied at exit";
}

TEST(RecentPasswords, TheHotKeysPasswordsAreListedMaskedAndCopiedAgainUntilTheListIsLocked) {
    ProgramWindow program;
    // The list needs encryption and a record, since a lock with nothing to protect leaves the
    // program unlocked. It starts locked, and the toolbar command then asks for the password that
    // was set up here.
    program.prepare([](SavedSettings& s, StoredPasswordList& list, StoredPasswordsKeys& keys) {
        s.encryptStoredPasswords = true;
        establishEncryption(s, keys, "open sesame");
        list = {{"alice", "pw1", "http://a/"}};
    });
    MainWindow& window = program.start();
    WhenDialogOpens unlock(L"Enter password",
                           [](HWND d) { answerDialog(d, kPasswordEdit, L"open sesame", IDOK); });
    program.command(IDM_TOOLBAR_LOCK);
    ASSERT_FALSE(window.installation().isLocked());

    pressHotKey(program);
    const std::string first = clipboardText();
    pressHotKey(program);
    const std::string second = clipboardText();
    // The two must differ, or the check below could not tell which of them was copied again.
    ASSERT_NE(first, second);
    // The page's Generate and Copy is not the hot key.
    window.pages().passwordPage().generateAndCopy();
    waitForJob(program);

    ASSERT_EQ(window.history().size(), 2u);
    const TrayAdditions additions = window.trayAdditions();
    ASSERT_EQ(additions.recentPasswords.size(), 2u);
    // The text without its "\r\n", widened one character at a time to compare with the labels.
    const std::wstring secret = std::wstring(first.begin(), first.end() - 2);
    for (const std::wstring& label : additions.recentPasswords) {
        EXPECT_EQ(label.rfind(L"********", 0), 0u) << "masked";
        EXPECT_EQ(label.find(secret), std::wstring::npos);
    }
    // The newest password comes first, so entry 1 is the older one. It is copied without the line
    // break that the hot key adds.
    program.command(IDM_RECENT_FIRST + 1);
    EXPECT_EQ(clipboardText(), first.substr(0, first.size() - 2)) << "the older one, copied again";

    // This time the command locks. The history lives in memory only as long as the list is open,
    // so its entries go from the tray as well.
    program.command(IDM_LOCK_UNLOCK);
    ASSERT_TRUE(window.installation().isLocked());
    EXPECT_TRUE(window.history().empty()) << "wiped at lock";
    EXPECT_TRUE(window.trayAdditions().recentPasswords.empty());
}

TEST(RecentPasswords, TurningTheOptionOffOnTheSettingsPageWipesTheList) {
    ProgramWindow program;
    MainWindow& window = program.start();
    pressHotKey(program);
    ASSERT_EQ(window.history().size(), 1u);
    const HWND settingsPage = window.pages().settingsPage().hwnd();
    EXPECT_TRUE(IsDlgButtonChecked(settingsPage, IDC_SETTINGS_HISTORY)) << "on by default";
    EXPECT_EQ(comboText(settingsPage, IDC_SETTINGS_CLIPBOARD_DELAY), L"30 seconds") << "the default delay";
    clickButton(settingsPage, IDC_SETTINGS_HISTORY);
    // The cleared tick counts from Apply on: the password already listed is wiped, the preference
    // is off and the file says so.
    clickButton(settingsPage, IDC_SETTINGS_APPLY);
    EXPECT_TRUE(window.history().empty());
    EXPECT_FALSE(program.preferences().keepHistory);
    EXPECT_NE(program.folder.read("preferences.ini").find("history = 0"), std::string::npos);
    pressHotKey(program);
    EXPECT_TRUE(window.history().empty()) << "nothing is kept while it is off";
}

// With protection on and the window hidden, an earlier password is copied only after the access
// password; cancelled or wrong, the clipboard keeps what it had.
TEST(RecentPasswords, AHiddenProtectedWindowCopiesOneOnlyAfterTheAccessPassword) {
    ProgramWindow program;
    MainWindow& window = program.start();
    // Made before the protection is turned on, so there is an entry to ask for once the window is
    // hidden.
    pressHotKey(program);
    const std::string made = clipboardText();
    ASSERT_EQ(window.history().size(), 1u);
    program.settings().protectWithPassword = true;
    setAccessPassword(program.settings(), "door");
    ShowWindow(window.hwnd(), SW_HIDE);
    struct Case {
        const char* name;
        const wchar_t* typed;  // null: Cancel
        bool copied;
    };
    // The refusals come first and the right password last, so the final round also shows that a
    // refusal does not cost the entry.
    for (const Case c : {Case{"cancelled", nullptr, false}, Case{"a wrong password", L"window", false},
                         Case{"the right password", L"door", true}}) {
        SCOPED_TRACE(c.name);
        // Put there anew in each round, so an unchanged clipboard can be told from a password
        // copied earlier.
        copyAsAnotherProgram("someone else's");
        WhenDialogOpens answer(L"Enter password", [&](HWND d) {
            if (!c.typed) {
                // Posted and not sent, so the dialog closes after this callback has returned.
                PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            answerDialog(d, kPasswordEdit, c.typed, IDOK);
            // A wrong password leaves the dialog open: it is then cancelled.
            if (!c.copied) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        program.command(IDM_RECENT_FIRST);
        EXPECT_EQ(answer.timesSeen, 1);
        // A copy from the history has no line break, so the last two characters of the hot key's
        // copy are cut off before comparing.
        EXPECT_EQ(clipboardText(), c.copied ? made.substr(0, made.size() - 2) : "someone else's");
        EXPECT_FALSE(IsWindowVisible(window.hwnd())) << "copying shows nothing";
    }
}

// Lock wipes the recent passwords also when there is no encrypted list to lock.
TEST(RecentPasswords, LockWipesThemAlsoWithoutEncryptionOrRecords) {
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "an empty encrypted list" : "encryption off");
        ProgramWindow program;
        MainWindow& window = program.start();
        // Only the option changes and no record is added, so in both rounds the lock command finds
        // nothing to lock and the program stays unlocked. The recent passwords have to go all the
        // same.
        program.settings().encryptStoredPasswords = encrypted;
        pressHotKey(program);
        ASSERT_EQ(window.history().size(), 1u);
        program.command(IDM_TOOLBAR_LOCK);
        EXPECT_FALSE(window.installation().isLocked()) << "nothing to lock";
        EXPECT_TRUE(window.history().empty());
        EXPECT_TRUE(window.trayAdditions().recentPasswords.empty());
    }
}
