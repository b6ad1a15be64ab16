// The access password at start and the "Enter password" dialog's two purposes: the window that the
// saved placement would show opens only with the password, and the dialog says which one it asks.
#include <gtest/gtest.h>

#include "app/framework/Handles.h"
#include "app/framework/Text.h"
#include "app/settings/PasswordPrompt.h"
#include "core/storage/Passwords.h"
#include "core/storage/PreferencesFile.h"
#include "core/storage/StrongAccessPassword.h"
#include "core/storage/StrongKey.h"
#include "tests/app/ProgramWindow.h"

namespace {

constexpr int kPasswordEdit = 1055;
constexpr int kPurposeLabel = 1056;

// Ways to leave the dialog. The first three must count as a cancel; the last two end with the
// right password, WrongThenRight after one refused attempt in the same dialog.
enum class Answer { Cancel, Escape, CloseBox, Right, WrongThenRight };

// Answers an open "Enter password" dialog whose right password is "door".
void answer(HWND dialog, Answer how) {
    // The cancelling answers are posted, not sent, so they wait in the queue until the caller's
    // callback has returned and the dialog's own message loop takes them.
    switch (how) {
        case Answer::Cancel:
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            break;
        case Answer::Escape:
            // As the keyboard sends it, to the box that has the focus.
            PostMessageW(GetDlgItem(dialog, kPasswordEdit), WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        case Answer::CloseBox:
            // SC_CLOSE is the system command a click on the close box produces, so this takes the
            // same path as the mouse.
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Answer::WrongThenRight:
            // The wrong attempt must leave the dialog open, because the right password then goes
            // to the same window handle.
            submitPassword(dialog, kPasswordEdit, L"window");
            answerDialog(dialog, kPasswordEdit, L"door", IDOK);
            break;
        case Answer::Right:
            answerDialog(dialog, kPasswordEdit, L"door", IDOK);
            break;
    }
}

// Whether a static's text fits on its one line, in the control's own font.
bool textFits(HWND label) {
    const std::wstring text = windowText(label);
    const WindowDc dc(label);
    // A fresh device context holds the system font, so measuring without this selection would give
    // the width in the wrong font. `font` is declared after `dc` and is therefore destroyed first,
    // while the context still exists.
    const ScopedSelect font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    RECT client{};
    GetClientRect(label, &client);
    // A client rectangle starts at 0, so its right edge is the width available to the text.
    return size.cx <= client.right;
}

}  // namespace

TEST(AccessAtStart, AWindowTheSavedPlacementWouldShowOpensOnlyWithTheAccessPassword) {
    // One start of the program: the saved settings, the answer given if the dialog opens, and
    // whether the dialog and then the window are expected.
    struct Case {
        const char* name;
        bool protect;
        int showCommand;
        Answer answer;
        bool asked;
        bool shown;
    };
    // Show command 0 is SW_HIDE: nothing would be shown, so nothing is asked even with protection
    // on. The last two rows expect no dialog, and their answer only matters if one opens wrongly;
    // it then gets closed and the count of dialogs fails the case.
    const Case cases[] = {
        {"cancelled", true, SW_SHOWNORMAL, Answer::Cancel, true, false},
        {"Esc", true, SW_SHOWNORMAL, Answer::Escape, true, false},
        {"the close box", true, SW_SHOWMAXIMIZED, Answer::CloseBox, true, false},
        {"a wrong password, then the right one", true, SW_SHOWNORMAL, Answer::WrongThenRight, true, true},
        {"the right password, maximised as left", true, SW_SHOWMAXIMIZED, Answer::Right, true, true},
        {"hidden at the last exit", true, 0, Answer::Right, false, false},
        {"not protected", false, SW_SHOWNORMAL, Answer::Right, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramWindow program;
        // The password is set in every case, even the unprotected one, so the protection flag
        // alone decides whether it is asked for.
        program.prepare([&](SavedSettings& s) {
            s.protectWithPassword = c.protect;
            setAccessPassword(s, "door");
            s.windowShowCommand = c.showCommand;
        });
        // Filled in while the dialog is open and checked after the start, when its controls no
        // longer exist.
        std::wstring purpose;
        bool shownWhileAsked = false;
        // Must be in place before start(), which does not return until the dialog it opens has
        // been answered.
        WhenDialogOpens dialog(L"Enter password", [&](HWND d) {
            purpose = windowText(GetDlgItem(d, kPurposeLabel));
            shownWhileAsked = IsWindowVisible(program.window->hwnd());
            answer(d, c.answer);
        });
        MainWindow& window = program.start();
        // A wrong password followed by the right one still counts as one dialog: the first attempt
        // does not close it and open another.
        EXPECT_EQ(dialog.timesSeen, c.asked ? 1 : 0);
        EXPECT_EQ(IsWindowVisible(window.hwnd()) != 0, c.shown);
        if (c.shown) {
            // The placement must survive the question: a window left maximised comes back
            // maximised once the password is accepted, and a normal one stays normal.
            EXPECT_EQ(IsZoomed(window.hwnd()) != 0, c.showCommand == SW_SHOWMAXIMIZED);
        }
        if (c.asked) {
            EXPECT_FALSE(shownWhileAsked) << "nothing of the window shows before the password";
            EXPECT_EQ(purpose, L"Access password of Quillbrook Tokenwerk");
        }
        // The whole list is compared, so a message after a plain cancel, or a second one after a
        // single wrong attempt, fails as well.
        EXPECT_EQ(program.boxes.texts(), c.answer == Answer::WrongThenRight && c.asked
                                             ? std::vector<std::wstring>{L"Wrong password."}
                                             : std::vector<std::wstring>{});
        EXPECT_FALSE(PasswordPrompt::passwordDialogOpen());
    }
}

TEST(PasswordDialog, SaysWhichPasswordItAsksForAndEscOrTheCloseBoxCancelIt) {
    ProgramWindow program;
    setAccessPassword(program.settings(), "door");
    StoredPasswordsKeys keys;
    // Both passwords are "door", the one answer() gives as right, so the same answers serve either
    // purpose.
    establishEncryption(program.settings(), keys, "door");
    struct Case {
        PasswordPrompt::Purpose purpose;
        const wchar_t* label;
    };
    for (const Case c :
         {Case{PasswordPrompt::kAccessPassword, L"Access password of Quillbrook Tokenwerk"},
          Case{PasswordPrompt::kStoredPasswordsPassword, L"Password of the encrypted Stored Passwords"}}) {
        // Two purposes by three answers make six dialogs. None of these answers enters a wrong
        // password, which is why the test can end by expecting no message box at all.
        for (const Answer how : {Answer::Escape, Answer::CloseBox, Answer::Right}) {
            SCOPED_TRACE(testing::Message()
                         << "purpose " << c.purpose << " answer " << static_cast<int>(how));
            std::wstring shown;
            std::wstring caption;
            bool fits = false;
            // The texts are read and measured here, before the answer, because the label is gone
            // once showModal returns.
            WhenDialogOpens open(L"Enter password", [&](HWND d) {
                shown = windowText(GetDlgItem(d, kPurposeLabel));
                fits = textFits(GetDlgItem(d, kPurposeLabel));
                caption = windowText(d);
                answer(d, how);
            });
            PasswordPrompt dialog(program.installation, c.purpose);
            // Esc and the close box must both come back as IDCANCEL, so a caller needs to test
            // only for IDOK.
            EXPECT_EQ(dialog.showModal(nullptr), how == Answer::Right ? IDOK : IDCANCEL);
            EXPECT_EQ(open.timesSeen, 1);
            EXPECT_EQ(shown, c.label);
            EXPECT_TRUE(fits) << "the line is cut off";
            EXPECT_EQ(caption, L"Enter password");
            EXPECT_FALSE(PasswordPrompt::passwordDialogOpen()) << "released when the dialog ends";
        }
    }
    EXPECT_TRUE(program.boxes.boxes.empty());
}

// With the strong key settings.dat holds no digest and preferences.ini the Argon2id record: the start
// checks the record. One that is missing, damaged or asks for parameters no setup writes accepts no
// password and says why, and the window stays hidden.
TEST(AccessAtStart, AStrongRecordIsCheckedAndAnUnusableOneIsNamed) {
    const std::string record = *strongAccessPasswordRecord("door", kArgon2Floor);
    // "argon2id$" is nine characters long, so the search from 9 skips the first '$' and finds the
    // one that closes the parameters. The tail from there on can follow other parameters and still
    // form a complete record.
    const std::string tail = record.substr(record.find('$', 9));
    struct Case {
        const char* name;
        std::optional<std::string> record;
        bool opens;
    };
    // The damaged record lacks only its last character. The last one keeps the real tail and
    // changes the parameters: 2097152 KiB are 2 GiB.
    const Case cases[] = {
        {"the record of the password", record, true},
        {"no record", std::nullopt, false},
        {"a damaged record", record.substr(0, record.size() - 1), false},
        {"a record asking 2 GiB", "argon2id$m=2097152,t=3,p=1" + tail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramWindow program;
        program.keySetup = kArgon2Floor;
        program.prepare([](SavedSettings& s) { s.protectWithPassword = 1; });
        Preferences preferences;
        // Without a record the file is still saved, just without this key, so that case tests a
        // missing entry and not a missing file.
        if (c.record) {
            ASSERT_TRUE(preferences.setValue(kAccessPasswordKey, *c.record));
        }
        RecordingPrompt quiet;
        ASSERT_TRUE(PreferencesFile(program.folder.path()).save(preferences, quiet));

        // Making the record above and the earlier cases also raise this counter, so only the
        // difference across this start counts.
        const std::uint64_t derivations = argon2idDerivationsStarted();
        WhenDialogOpens dialog(L"Enter password", [&](HWND d) {
            submitPassword(d, kPasswordEdit, L"door");
            // An unusable record accepts no password and leaves the dialog open; without this
            // cancel the start would go on waiting for an answer. When the password was accepted,
            // there is nothing left to cancel.
            if (PasswordPrompt::passwordDialogOpen()) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        MainWindow& window = program.start();
        EXPECT_EQ(dialog.timesSeen, 1);
        EXPECT_EQ(IsWindowVisible(window.hwnd()) != 0, c.opens);
        EXPECT_EQ(program.boxes.texts(),
                  c.opens ? std::vector<std::wstring>{}
                          : std::vector<std::wstring>{widen(kAccessRecordUnusableMessage)});
        // A usable record costs exactly one derivation. The others must be refused before any
        // begins, so the 2 GiB request never gets to claim its memory.
        EXPECT_EQ(argon2idDerivationsStarted() - derivations, c.opens ? 1u : 0u);
    }
}

// One bad line of preferences.ini costs only itself or its preset: the start reads the strong
// access record, the password opens the window, the file is kept aside whole and reported once,
// and the exit writes the record back for the next start.
TEST(AccessAtStart, ABadLineOfPreferencesLeavesTheAccessRecord) {
    const std::string record = *strongAccessPasswordRecord("door", kArgon2Floor);
    const std::string head = "version = 1\naccess-password = " + record + "\n";
    std::string hundredAndOne;
    // Counting from 0 to 100 inclusive gives 101 presets, P0 to P100.
    for (int i = 0; i <= 100; ++i) hundredAndOne += "[preset]\nname = P" + std::to_string(i) + "\n";
    // `said` is only a part of the expected message. The later version's text is written out in
    // full because `head` declares version 1.
    const struct {
        const char* name;
        std::string text;
        const wchar_t* said;
    } cases[] = {
        {"a 65-character name", head + "[preset]\nname = " + std::string(65, 'n') + "\n",
         L"is damaged: line 3"},
        {"a line break in a name", head + "[preset]\nname = A%0AB\n", L"is damaged: line 3"},
        {"101 presets", head + hundredAndOne, L"more presets than the program keeps"},
        {"a later version", "version = 2\naccess-password = " + record + "\n[later]\nx = 1\n",
         L"was written by a later version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramWindow program;
        program.keySetup = kArgon2Floor;
        program.prepare([](SavedSettings& s) { s.protectWithPassword = 1; });
        // Written as raw text, so that the reader meets exactly these bytes and the copy kept
        // aside can be compared with them.
        program.folder.write("preferences.ini", c.text);
        WhenDialogOpens dialog(L"Enter password", [&](HWND d) {
            submitPassword(d, kPasswordEdit, L"door");
            if (PasswordPrompt::passwordDialogOpen()) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        MainWindow& window = program.start();
        EXPECT_EQ(dialog.timesSeen, 1);
        EXPECT_TRUE(IsWindowVisible(window.hwnd())) << "the record was read";
        ASSERT_EQ(program.boxes.texts().size(), 1u);
        const std::wstring& text = program.boxes.texts()[0];
        EXPECT_NE(text.find(c.said), std::wstring::npos) << narrow(text);
        EXPECT_NE(text.find(L"It was kept as preferences.ini.bak-"), std::wstring::npos) << narrow(text);
        // Found by its beginning, since the rest of the name is not known here. Exactly one copy
        // may exist, and it must equal the original text byte for byte.
        const auto kept = program.folder.filesStartingWith("preferences.ini.bak-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(TempFolder::readFile(kept[0]) == c.text);

        // The exit writes preferences.ini anew. Loading it must then give Read, which shows that
        // the bad line is gone while the record is unchanged.
        program.command(IDM_TOOLBAR_EXIT);
        EXPECT_FALSE(IsWindow(program.hwnd()));
        Preferences next;
        RecordingPrompt quiet;
        EXPECT_EQ(PreferencesFile(program.folder.path()).load(next, quiet), PreferencesFile::Outcome::Read);
        // An assertion, because the next line dereferences the pointer.
        ASSERT_NE(next.value(kAccessPasswordKey), nullptr);
        EXPECT_EQ(*next.value(kAccessPasswordKey), record);
    }
}

// The strong record's derivation (64 MiB, 3 passes) runs off the window's thread: OK returns at
// once with the dialog still open and answering, its box and OK off, and the dialog ends when the check does;
// Cancel meanwhile ends it as cancelled, whatever the check finds.
TEST(PasswordDialog, TheCheckRunsOffTheWindowsThreadAndTheDialogAnswersMeanwhile) {
    const std::string record = *strongAccessPasswordRecord("door", kArgon2Floor);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled during the check" : "left to finish");
        ProgramWindow program;
        program.keySetup = kArgon2Floor;
        program.prepare([](SavedSettings& s) { s.protectWithPassword = 1; });
        Preferences preferences;
        ASSERT_TRUE(preferences.setValue(kAccessPasswordKey, record));
        RecordingPrompt quiet;
        ASSERT_TRUE(PreferencesFile(program.folder.path()).save(preferences, quiet));
        // Taken inside the callback right after OK and checked once the start has returned, when
        // the dialog is gone.
        bool openAfterOk = false, boxOffAfterOk = false, okOffAfterOk = false;
        WhenDialogOpens dialog(L"Enter password", [&](HWND d) {
            SetDlgItemTextW(d, kPasswordEdit, L"door");
            // SendMessageW returns only when the dialog has handled OK. Had it derived the key
            // there, the dialog would already be finished and the three readings below would come
            // out false.
            SendMessageW(d, WM_COMMAND, IDOK, 0);
            openAfterOk = IsWindowVisible(d) && PasswordPrompt::passwordDialogOpen();
            boxOffAfterOk = !IsWindowEnabled(GetDlgItem(d, kPasswordEdit));
            okOffAfterOk = !IsWindowEnabled(GetDlgItem(d, IDOK));
            // In the other round nothing more is sent: the dialog has to end by itself when the
            // check succeeds.
            if (cancelled) PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        MainWindow& window = program.start();
        EXPECT_EQ(dialog.timesSeen, 1);
        EXPECT_TRUE(openAfterOk) << "OK waited for the derivation on the window's thread";
        EXPECT_TRUE(boxOffAfterOk);
        EXPECT_TRUE(okOffAfterOk);
        // The password typed is right in both rounds, so a window that stays hidden after Cancel
        // shows that the check's result was not used.
        EXPECT_EQ(IsWindowVisible(window.hwnd()) != 0, !cancelled);
        // A cancel during the check is not reported as a wrong password.
        EXPECT_TRUE(program.boxes.texts().empty());
        EXPECT_FALSE(PasswordPrompt::passwordDialogOpen());
    }
}
