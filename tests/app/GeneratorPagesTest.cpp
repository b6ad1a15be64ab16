/*
 * Drives the password and number generator pages through their real controls and checks what a
 * generation job does to them. A click starts a job and opens a progress window; the test then
 * pumps messages until the job is over and reads the result from the page. Tests that look at a
 * job in progress suspend it first or make it large, because an ordinary one may end too soon.
 * Settings and queued box answers must be in place before the click, as the job and its questions
 * depend on them.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include "app/engine/GenerationMessages.h"
#include "app/engine/GenerationWorker.h"
#include "app/engine/ProgressDialog.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"

namespace {

// Sends the parent the notification a button would send, without touching the button. It therefore
// reaches the page even if the button is disabled, and it does not change a radio button's check
// mark. Being sent and not posted, it returns after the page has handled it.
void click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Types into a box and leaves it, as the user would.
void typeAndLeave(HWND dialog, int id, const wchar_t* text) {
    // Setting the text does not move the focus, so the notification that makes the page check the
    // value is sent by hand.
    SetDlgItemTextW(dialog, id, text);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A job of kLines lines that takes a few seconds unless it is stopped, checking for a stop before
// each line as the real jobs check between their pieces.
class SlowJob : public GenerationWorker {
  public:
    // At 2 ms or more a line, the whole job takes at least about 4 seconds. The count is also the
    // measure of a complete result.
    static constexpr std::size_t kLines = 2000;

  protected:
    std::string runJob(IndexSource&) override {
        std::string text;
        // A stop ends the loop but still returns the lines made so far, so a stopped job gives
        // fewer than kLines lines and an undisturbed one exactly kLines.
        for (std::size_t line = 0; line < kLines && !stopRequested(); ++line) {
            text += "line\r\n";
            Sleep(2);
        }
        return text;
    }
};

// A job counts as done only when its progress window is gone from both pages too, not merely when
// the work has stopped.
bool jobDone(const ProgramWindow& program) {
    return !program.jobRunning() && !program.window->pages().passwordPage().progressWindow() &&
           !program.window->pages().numberPage().progressWindow();
}

void waitForJob(const ProgramWindow& program, DWORD milliseconds = 30000) {
    // The signed difference keeps the time limit right when the tick count wraps. Starting at
    // 4294967000 with 30000 ms, end wraps to 29704; ten ticks later the difference reads as
    // -29990, so the wait goes on, where a plain comparison would end it at once.
    const DWORD end = GetTickCount() + milliseconds;
    while (!jobDone(program) && static_cast<LONG>(GetTickCount() - end) < 0) pumpMessages(10);
    // In a helper, ASSERT leaves only the helper: the test is marked as failed but carries on
    // after the call.
    ASSERT_TRUE(jobDone(program)) << "the job did not end";
}

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}
// Shown on its page, whether or not the page itself is the one in view.
bool shownOnPage(HWND dialog, int id) {
    // IsWindowVisible also looks at the parent windows and would say no for every control on a
    // page out of view, so the control's own style bit is read instead.
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// The controls a job must disable. The Clear button is left out because it stays usable during a
// job.
const int kPasswordControls[] = {IDC_PASSGEN_GENERATE,
                                 IDC_PASSGEN_GENERATE_AND_COPY,
                                 IDC_PASSGEN_COPY,
                                 IDC_PASSGEN_COUNT,
                                 IDC_PASSGEN_LENGTH,
                                 IDC_PASSGEN_LENGTH_LABEL,
                                 IDC_PASSGEN_EXCLUDE_PASSWORDS,
                                 IDC_PASSGEN_EXCLUDE_CHARACTERS};
const int kNumberControls[] = {IDC_NUMGEN_GENERATE,       IDC_NUMGEN_GENERATE_AND_COPY,
                               IDC_NUMGEN_COPY,           IDC_NUMGEN_COUNT,
                               IDC_NUMGEN_LOWER,          IDC_NUMGEN_UPPER,
                               IDC_NUMGEN_RANGE_MODE,     IDC_NUMGEN_LENGTH_MODE,
                               IDC_NUMGEN_EXCLUDE_NUMBERS};

// A started program with the handles of both pages at hand. The window already exists when the
// constructor ends, so tests change the live settings and do not prepare saved ones.
struct Pages : ProgramWindow {
    HWND passwords = nullptr, numbers = nullptr;
    Pages() {
        // Has to come first: the pages whose handles are read below exist only once the window
        // does.
        start();
        passwords = window->pages().passwordPage().hwnd();
        numbers = window->pages().numberPage().hwnd();
    }
};

}  // namespace

TEST(GeneratorPages, AJobDisablesTheControlsOfBothPagesUntilItEnds) {
    struct Case {
        const char* label;
        std::function<void(Pages&)> prepare;
        bool passwords;
    };
    const Case cases[] = {
        {"password job",
         [](Pages& p) {
             p.setPasswordCount(20000);
             p.settings().passwordLength = 32;
         },
         true},
        {"number job", [](Pages& p) { p.setNumberCount(20000); }, false},
        {"password job ending in a warning", [](Pages& p) { p.settings().passwordLength = 3; }, true},
        {"number job ending in a warning",
         [](Pages& p) {
             // Equal limits are enough to make the number job end in a warning, so this case
             // covers the controls coming back after a job that did not run normally.
             p.settings().lowerLimit = 9;
             p.settings().upperLimit = 9;
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case gets a new program, so settings and boxes from one cannot reach the next.
        Pages program;
        c.prepare(program);
        click(c.passwords ? program.passwords : program.numbers,
              c.passwords ? IDC_PASSGEN_GENERATE : IDC_NUMGEN_GENERATE);
        HWND progress = c.passwords ? program.window->pages().passwordPage().progressWindow()
                                    : program.window->pages().numberPage().progressWindow();
        ASSERT_NE(progress, nullptr) << c.label;
        // Holds the job while the controls are checked. The warning cases in particular could
        // otherwise be over before the loops below have run.
        SendMessageW(progress, WM_GENERATION_SUSPEND, 0, 0);
        for (int id : kPasswordControls) EXPECT_FALSE(enabled(program.passwords, id)) << c.label << " " << id;
        for (int id : kNumberControls) EXPECT_FALSE(enabled(program.numbers, id)) << c.label << " " << id;
        EXPECT_TRUE(enabled(program.passwords, IDC_PASSGEN_CLEAR)) << "Clear stays usable";
        // Only a password job hides the password result box; during a number job it stays shown,
        // although its page's controls are disabled all the same.
        EXPECT_EQ(shownOnPage(program.passwords, IDC_PASSGEN_RESULT), !c.passwords)
            << "the password result box is hidden during its job";
        // Without the resume, the wait below would run into its time limit and fail.
        SendMessageW(progress, WM_GENERATION_RESUME, 0, 0);
        waitForJob(program);
        for (int id : kPasswordControls) EXPECT_TRUE(enabled(program.passwords, id)) << c.label << " " << id;
        for (int id : kNumberControls) EXPECT_TRUE(enabled(program.numbers, id)) << c.label << " " << id;
        EXPECT_TRUE(shownOnPage(program.passwords, IDC_PASSGEN_RESULT));
    }
}

// The progress dialog belongs to the main window, so it never slips behind it, and opens centred
// on it.
TEST(GeneratorPages, TheProgressDialogIsOwnedByTheMainWindowAndCentredOnIt) {
    Pages program;
    SetWindowPos(program.hwnd(), nullptr, 40, 30, 900, 640, SWP_NOZORDER);
    // About 100 MB of passwords, 99999 of 1024 characters, keeps the job going while its window is
    // measured.
    program.setPasswordCount(99999);
    program.settings().passwordLength = 1024;
    // Answers the question that the click on Cancel at the end of the test brings up.
    program.boxes.answers = {true};
    click(program.passwords, IDC_PASSGEN_GENERATE);
    const HWND progress = program.window->pages().passwordPage().progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(GetWindow(progress, GW_OWNER), program.hwnd());
    RECT main{}, dialog{};
    GetWindowRect(program.hwnd(), &main);
    GetWindowRect(progress, &dialog);
    // One pixel of tolerance, because halving an odd sum drops the half.
    EXPECT_NEAR((dialog.left + dialog.right) / 2, (main.left + main.right) / 2, 1);
    EXPECT_NEAR((dialog.top + dialog.bottom) / 2, (main.top + main.bottom) / 2, 1);
    click(progress, IDC_PROGRESS_CANCEL);
    waitForJob(program);
}

TEST(GeneratorPages, CancelAsksAndOnlyYesStopsTheJob) {
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Yes" : "No");
        Pages program;
        // true stands for Yes and false for No, so the loop variable is also the queued answer.
        program.boxes.answers = {stop};
        GeneratorPage& page = program.window->pages().passwordPage();
        GeneratorPage& numbers = program.window->pages().numberPage();
        // The largest real job ends in a tenth of a second or less, before a click could reach it;
        // this one takes a few seconds unless stopped, and checks for a stop as the jobs do.
        ProgressDialog progress;
        // The job is handed to the test's own progress dialog, which reports to the password page
        // and is given both pages, as well as the main window.
        ASSERT_TRUE(progress.startJob(std::make_unique<SlowJob>(), page, {&page, &numbers}, program.hwnd()));
        click(progress.hwnd(), IDC_PROGRESS_CANCEL);
        // jobDone asks the pages for their progress windows, and this dialog belongs to neither,
        // so it is polled directly, with a bound on the number of rounds.
        for (int round = 0; round < 3000 && progress.jobRunning(); ++round) pumpMessages(10);
        ASSERT_FALSE(progress.jobRunning()) << "the job did not end";
        ASSERT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Do you want to stop the process?"});
        const std::string& result = page.resultBoxText();
        // Every line of SlowJob ends in one '\n', so this is the number of lines made before the
        // job ended.
        const auto lines = static_cast<std::size_t>(std::count(result.begin(), result.end(), '\n'));
        if (stop)
            EXPECT_LT(lines, SlowJob::kLines) << "Yes stops it";
        else
            EXPECT_EQ(lines, SlowJob::kLines) << "No lets it go on to its end";
    }
    // The page's own job asks the same question, in a box the progress window owns.
    Pages program;
    program.setPasswordCount(99999);
    program.settings().passwordLength = 1024;
    // No lets the job run to its end, so all 99999 lines are expected below whether or not the
    // question was asked in time.
    program.boxes.answers = {false};
    click(program.passwords, IDC_PASSGEN_GENERATE);
    const HWND progress = program.window->pages().passwordPage().progressWindow();
    ASSERT_NE(progress, nullptr);
    click(progress, IDC_PROGRESS_CANCEL);
    waitForJob(program);
    if (!program.boxes.boxes.empty()) {  // unless the job was over before the click
        EXPECT_EQ(program.boxes.texts(), std::vector<std::wstring>{L"Do you want to stop the process?"});
        // The owner is the progress window here, unlike the boxes a job itself brings up, which
        // have none.
        EXPECT_EQ(program.boxes.boxes[0].parent, progress);
    }
    const std::string& result = program.passwordResult();
    EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 99999);
}

// Enter as the message loop hands it to the dialog manager: with the focus off the Cancel button it
// asks for the default command, OK, which the progress window does not have.
TEST(GeneratorPages, EnterNeverClosesTheProgressWindowBeforeTheJobEnds) {
    for (bool passwords : {true, false}) {
        SCOPED_TRACE(passwords ? "password job" : "number job");
        Pages program;
        program.setPasswordCount(3000);
        program.setNumberCount(3000);
        click(passwords ? program.passwords : program.numbers,
              passwords ? IDC_PASSGEN_GENERATE : IDC_NUMGEN_GENERATE);
        const HWND progress = passwords ? program.window->pages().passwordPage().progressWindow()
                                        : program.window->pages().numberPage().progressWindow();
        ASSERT_NE(progress, nullptr);
        // Enter is tried with the focus on the progress window itself and on its bar, neither of
        // which is the Cancel button.
        for (const HWND focus : {progress, GetDlgItem(progress, IDC_PROGRESS_BAR)}) {
            // The 1 is the repeat count in lParam: a single key press. The message is handed over
            // directly, so the result does not depend on which window really has the focus.
            MSG enter{focus, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
            // TRUE means the dialog manager took the key, so the check that follows is about a key
            // that was really processed.
            EXPECT_TRUE(IsDialogMessageW(progress, &enter));
            EXPECT_TRUE(IsWindow(progress)) << "Enter closed the progress window";
        }
        waitForJob(program);
        // Cancel would have asked whether to stop, so the absence of any box shows that Enter was
        // not taken as Cancel either.
        EXPECT_TRUE(program.boxes.texts().empty()) << "Enter asked nothing";
        for (int id : kPasswordControls) EXPECT_TRUE(enabled(program.passwords, id)) << id;
        for (int id : kNumberControls) EXPECT_TRUE(enabled(program.numbers, id)) << id;
        const std::string& result = passwords ? program.passwordResult() : program.numberResult();
        EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 3000) << "the whole job's output";
    }
}

TEST(GeneratorPages, AJobsNoticesAndQuestionsAreShownOnTheInterfaceThreadWithoutOwner) {
    struct Case {
        const char* label;
        std::function<void(Pages&)> prepare;
        bool passwords;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"notice", [](Pages& p) { p.settings().passwordLength = 3; }, true,
         L"Password length is not enough to generate password(s) according to 'Password Generator "
         L"Settings'."},
        {"question",
         [](Pages& p) {
             // Twenty numbers of one digit cannot all differ, since there are only ten digits;
             // with duplicates excluded, that forces the question.
             p.setNumberCount(20);
             p.chooseNumberLengthMode();
             p.settings().numberDigits = 1;
             p.settings().excludeDuplicateNumbers = true;
         },
         false,
         L"According to selected settings some of numbers will be duplicate. Do you want to continue?"},
    };
    for (const Case& c : cases) {
        Pages program;
        c.prepare(program);
        click(c.passwords ? program.passwords : program.numbers,
              c.passwords ? IDC_PASSGEN_GENERATE : IDC_NUMGEN_GENERATE);
        waitForJob(program);
        // Exactly one box with exactly this text is allowed, so a notice shown twice fails as
        // well.
        ASSERT_EQ(program.boxes.texts(), std::vector<std::wstring>{c.text}) << c.label;
        EXPECT_EQ(program.boxes.boxes[0].parent, nullptr) << c.label;
        // The test created the windows on this thread, so a box shown directly from a worker
        // thread would have another id here.
        EXPECT_EQ(program.boxes.threads[0], GetCurrentThreadId()) << c.label;
    }
}

TEST(GeneratorPages, BoxesKeepTheirRangesWhenTheyLoseTheFocus) {
    Pages program;
    struct Case {
        // A pointer to member, so the table can name a page before it is looked up in the running
        // program.
        HWND Pages::*page;
        int id;
        const wchar_t* typed;
        const wchar_t* kept;
        std::int32_t SavedSettings::*field;  // null: the page keeps the value
        std::int32_t stored;
    };
    // The rows run in order on one program. When 2147483646 is typed as the lower limit, the upper
    // limit is already 1 from an earlier row, yet 2147483645 is kept: leaving a box applies that
    // box's own range and does not compare the two limits.
    const Case cases[] = {
        {&Pages::passwords, IDC_PASSGEN_LENGTH, L"0", L"1", &SavedSettings::passwordLength, 1},
        {&Pages::passwords, IDC_PASSGEN_LENGTH, L"", L"1", &SavedSettings::passwordLength, 1},
        {&Pages::passwords, IDC_PASSGEN_LENGTH, L"5000", L"1024", &SavedSettings::passwordLength, 1024},
        {&Pages::passwords, IDC_PASSGEN_COUNT, L"123456", L"99999", nullptr, 99999},
        {&Pages::passwords, IDC_PASSGEN_COUNT, L"42", L"42", nullptr, 42},
        {&Pages::numbers, IDC_NUMGEN_UPPER, L"0", L"1", &SavedSettings::upperLimit, 1},
        {&Pages::numbers, IDC_NUMGEN_LOWER, L"", L"0", &SavedSettings::lowerLimit, 0},
        {&Pages::numbers, IDC_NUMGEN_LOWER, L"2147483646", L"2147483645", &SavedSettings::lowerLimit,
         2147483645},
        {&Pages::numbers, IDC_NUMGEN_COUNT, L"0", L"1", nullptr, 1},
    };
    for (const Case& c : cases) {
        const HWND page = program.*c.page;
        typeAndLeave(page, c.id, c.typed);
        // The corrected value must also be written back into the box, not only stored.
        EXPECT_EQ(windowText(GetDlgItem(page, c.id)), c.kept) << c.typed;
        // The cast gives both branches the base type they share, so one reference can stand for
        // either page.
        const GeneratorPage& owner =
            c.page == &Pages::passwords
                ? static_cast<const GeneratorPage&>(program.window->pages().passwordPage())
                : program.window->pages().numberPage();
        // The counts have no field in the settings, so for them the page is asked for the value it
        // holds.
        EXPECT_EQ(c.field ? program.settings().*c.field : owner.boxValue(c.id), c.stored) << c.typed;
    }
}

TEST(GeneratorPages, TheNumberPageStartsInRangeModeAndSwitches) {
    Pages program;
    const HWND page = program.numbers;
    const auto shown = [&](int id) { return shownOnPage(page, id); };
    EXPECT_TRUE(program.window->pages().numberPage().rangeShown());
    EXPECT_EQ(windowText(GetDlgItem(page, IDC_NUMGEN_LOWER)), L"0");
    // One below the largest signed 32-bit number, 2147483647.
    EXPECT_EQ(windowText(GetDlgItem(page, IDC_NUMGEN_UPPER)), L"2147483646");
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_NUMGEN_RANGE_MODE), BST_CHECKED);
    // The box for excluded numbers appears in both modes, so it is in this list and again in the
    // one after the switch; the others change places.
    for (int id : {IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER, IDC_NUMGEN_LOWER_LABEL, IDC_NUMGEN_RANGE_DASH,
                   IDC_NUMGEN_EXCLUDE_NUMBERS})
        EXPECT_TRUE(shown(id)) << id;
    for (int id : {IDC_NUMGEN_DIGITS, IDC_NUMGEN_DIGITS_LABEL, IDC_NUMGEN_EXCLUDE_DIGITS})
        EXPECT_FALSE(shown(id)) << id;

    // click() leaves the radio button alone, so the check mark tested below was moved by the page
    // itself.
    click(page, IDC_NUMGEN_LENGTH_MODE);
    EXPECT_FALSE(program.window->pages().numberPage().rangeShown());
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_NUMGEN_LENGTH_MODE), BST_CHECKED);
    for (int id :
         {IDC_NUMGEN_DIGITS, IDC_NUMGEN_DIGITS_LABEL, IDC_NUMGEN_EXCLUDE_DIGITS, IDC_NUMGEN_EXCLUDE_NUMBERS})
        EXPECT_TRUE(shown(id)) << id;
    for (int id : {IDC_NUMGEN_LOWER, IDC_NUMGEN_UPPER, IDC_NUMGEN_LOWER_LABEL, IDC_NUMGEN_RANGE_DASH})
        EXPECT_FALSE(shown(id)) << id;

    // Switching back shows that the range controls are only hidden in the other mode and can
    // return.
    click(page, IDC_NUMGEN_RANGE_MODE);
    EXPECT_TRUE(program.window->pages().numberPage().rangeShown());
    EXPECT_TRUE(shown(IDC_NUMGEN_LOWER));
}

TEST(GeneratorPages, OnlyGenerateAndCopyPutsTheResultOnTheClipboard) {
    Pages program;
    program.setPasswordCount(3);
    emptyClipboard();
    click(program.passwords, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    EXPECT_EQ(clipboardText(), "<none>");
    EXPECT_EQ(std::count(program.passwordResult().begin(), program.passwordResult().end(), '\n'), 3);

    click(program.passwords, IDC_PASSGEN_GENERATE_AND_COPY);
    waitForJob(program);
    EXPECT_EQ(clipboardText(), program.passwordResult());
    // Held open so that no other program can change the clipboard between the two checks.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Registering a name that is already registered gives the same number again, so the formats
    // placed by the page can be looked up by name.
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory")));
    EXPECT_TRUE(IsClipboardFormatAvailable(
        RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")));
    CloseClipboard();

    // Emptied again, because a copy request remembered from the previous job would otherwise go
    // unnoticed behind the text already there.
    emptyClipboard();
    click(program.passwords, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    EXPECT_EQ(clipboardText(), "<none>") << "a later plain Generate does not copy";

    program.setNumberCount(2);
    click(program.numbers, IDC_NUMGEN_GENERATE_AND_COPY);
    waitForJob(program);
    EXPECT_EQ(clipboardText(), program.numberResult());
    EXPECT_EQ(std::count(program.numberResult().begin(), program.numberResult().end(), '\n'), 2);
}

// The page keeps the job's text as it came, once: the result view reads it where it lies, and no
// second copy lives anywhere else.
TEST(GeneratorPages, TheResultIsHeldOnce) {
    const auto privateBytes = [] {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
        // Memory committed by the process, which counts the text whether or not its pages are
        // resident.
        return static_cast<double>(memory.PagefileUsage);
    };
    Pages program;
    program.switchTo(kPagePasswordGenerator);
    program.setPasswordCount(99999);
    program.settings().passwordLength = 254;  // 25 MB of text
    // Measured with the window already open, so that only the growth caused by the job counts.
    const double before = privateBytes();
    click(program.passwords, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    const double text = static_cast<double>(program.passwordResult().size());
    // Each line is 254 characters and a two-byte line end, 256 bytes, which makes 25599744 bytes
    // in all.
    ASSERT_EQ(text, 99999.0 * 256);
    // One more than the passwords: the last line end opens an empty line after it.
    EXPECT_EQ(SendMessageW(GetDlgItem(program.passwords, IDC_PASSGEN_RESULT), EM_GETLINECOUNT, 0, 0), 100000);
    // The limit is about 33.3 MB. One copy of 25.6 MB fits with room for other growth, but a
    // second would bring the total to 51.2 MB.
    EXPECT_LT(privateBytes() - before, 1.3 * text) << "the program holds the text more than once";
}

TEST(GeneratorPages, ClearEmptiesTheResult) {
    Pages program;
    click(program.numbers, IDC_NUMGEN_GENERATE);
    waitForJob(program);
    ASSERT_FALSE(program.numberResult().empty());
    click(program.numbers, IDC_NUMGEN_CLEAR);
    EXPECT_TRUE(program.numberResult().empty());
    EXPECT_EQ(windowText(GetDlgItem(program.numbers, IDC_NUMGEN_RESULT)), L"");
    emptyClipboard();
    click(program.numbers, IDC_NUMGEN_COPY);
    EXPECT_EQ(clipboardText(), "") << "Copy after Clear places an empty text";
}

TEST(GeneratorPages, ASecondStartWhileAJobRunsIsDropped) {
    Pages program;
    program.setPasswordCount(20000);
    program.settings().passwordLength = 32;
    click(program.passwords, IDC_PASSGEN_GENERATE);
    const HWND progress = program.window->pages().passwordPage().progressWindow();
    ASSERT_NE(progress, nullptr);
    // The first job is held, so both further starts are certain to meet a running one.
    SendMessageW(progress, WM_GENERATION_SUSPEND, 0, 0);
    // Called directly, because the buttons that lead here are disabled during a job.
    program.window->pages().passwordPage().generateAndCopy();
    program.window->pages().numberPage().startGeneration();
    // The same handle shows that the first job's window was neither closed nor replaced.
    EXPECT_EQ(program.window->pages().passwordPage().progressWindow(), progress);
    EXPECT_EQ(program.window->pages().numberPage().progressWindow(), nullptr);
    EXPECT_FALSE(shownOnPage(program.passwords, IDC_PASSGEN_RESULT));
    SendMessageW(progress, WM_GENERATION_RESUME, 0, 0);
    waitForJob(program);
}

TEST(GeneratorPages, ExitWhileAJobRunsAsksFirst) {
    for (bool exit : {false, true}) {
        // A new program for each answer, since Yes destroys the window.
        Pages program;
        program.setNumberCount(20000);
        program.chooseNumberLengthMode();
        program.settings().numberDigits = 64;
        click(program.numbers, IDC_NUMGEN_GENERATE);
        ASSERT_NE(program.window->pages().numberPage().progressWindow(), nullptr);
        // Queued before the command, which asks its question while it is being handled.
        program.boxes.answers = {exit};
        program.command(IDM_TOOLBAR_EXIT);
        ASSERT_FALSE(program.boxes.boxes.empty());
        EXPECT_EQ(program.boxes.boxes[0].text, L"Number generation is going. Do you really want to exit?");
        EXPECT_EQ(program.boxes.boxes[0].caption, L"Number generator");
        if (exit) {
            // Yes ends the program with the job unfinished; there is no wait for it here.
            EXPECT_FALSE(IsWindow(program.hwnd()));
        } else {
            EXPECT_TRUE(IsWindow(program.hwnd()));
            waitForJob(program);
            EXPECT_EQ(std::count(program.numberResult().begin(), program.numberResult().end(), '\n'), 20000)
                << "after No the job goes on to its end";
        }
    }
}
