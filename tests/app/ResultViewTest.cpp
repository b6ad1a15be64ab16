// The generator pages' result view, driven through its real window by the messages a user's keys,
// mouse and wheel send, and read back through the edit messages it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resources/resource.h"
#include "tests/app/ProgramWindow.h"

namespace {

// Sends the click's message alone; a check box or radio button would not change its own state by
// it.
void click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A job counts as done when the password page reports none and neither page has a progress window
// left. After two minutes the wait gives up, so a job that hangs fails the test instead of
// blocking it.
void waitForJob(const ProgramWindow& program) {
    const DWORD end = GetTickCount() + 120000;
    const auto done = [&] {
        return !program.jobRunning() && !program.window->pages().passwordPage().progressWindow() &&
               !program.window->pages().numberPage().progressWindow();
    };
    while (!done() && static_cast<LONG>(GetTickCount() - end) < 0) pumpMessages(10);
    ASSERT_TRUE(done()) << "the job did not end";
}

// A key pressed while Ctrl and Shift are held as given: the view reads them from the key state.
void press(HWND view, UINT key, bool control = false, bool shift = false) {
    // `saved` keeps the thread's real key state to put back at the end, and `held` is the copy
    // with the modifiers changed. The general and the left-hand key are set together, as they
    // would be on a keyboard.
    BYTE saved[256] = {}, held[256] = {};
    GetKeyboardState(saved);
    std::copy(std::begin(saved), std::end(saved), held);
    for (int modifier : {VK_CONTROL, VK_LCONTROL}) held[modifier] = control ? 0x80 : 0;
    for (int modifier : {VK_SHIFT, VK_LSHIFT}) held[modifier] = shift ? 0x80 : 0;
    // Must come before the messages: SendMessageW handles them at once on this thread, and the
    // view looks at the modifiers while it does.
    SetKeyboardState(held);
    SendMessageW(view, WM_KEYDOWN, key, 1);
    SendMessageW(view, WM_KEYUP, key, 1);
    SetKeyboardState(saved);
}

// EM_GETLINE reads the buffer's capacity from its first word and adds no null character, so the
// string is built from the returned length.
std::wstring lineOf(HWND view, std::size_t line) {
    std::vector<wchar_t> buffer(2048);
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size());
    const auto length = SendMessageW(view, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer.data()));
    return {buffer.data(), static_cast<std::size_t>(length)};
}

// Widens byte by byte, which is right for ASCII only.
std::wstring wide(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// The value lines of a job's text, without their CR LF.
std::vector<std::string> valuesOf(const std::string& text) {
    // Text after the last CR LF is left out, so "a\r\nb\r\n" gives two values and no empty third
    // one.
    std::vector<std::string> values;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        values.push_back(text.substr(start, end - start));
    return values;
}

// Both halves are signed 16-bit numbers. Through `short` a line above the view keeps its negative
// y: 0xFFF0 becomes -16, not 65520.
POINT positionOf(HWND view, std::size_t offset) {
    const auto position = static_cast<DWORD>(SendMessageW(view, EM_POSFROMCHAR, offset, 0));
    return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
}

// True when the view draws more than its background in the band of rows [top, bottom).
bool drawsTextBetween(HWND view, int top, int bottom) {
    RECT client{};
    GetClientRect(view, &client);
    const HDC screen = GetDC(view);
    const HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // The view paints into the bitmap, so the answer does not depend on what covers the window on
    // the screen.
    SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    // Taken close to the right edge of the band, where the short lines of these tests do not
    // reach.
    const COLORREF background = GetPixel(memory, client.right - 3, top);
    bool drawn = false;
    // Away from the frame, where the focus rectangle lies.
    for (LONG y = std::max(top, 2); y < std::min<LONG>(bottom, client.bottom - 2) && !drawn; ++y)
        for (LONG x = 3; x < client.right - 3 && !drawn; ++x) drawn = GetPixel(memory, x, y) != background;
    // A bitmap has to be out of the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(view, screen);
    return drawn;
}

// A started program with the handles of both generator pages at hand.
struct Pages : ProgramWindow {
    HWND passwords = nullptr, numbers = nullptr;
    Pages() {
        start();
        passwords = window->pages().passwordPage().hwnd();
        numbers = window->pages().numberPage().hwnd();
    }
};

}  // namespace

TEST(ResultView, ShowsTheFirstAndAfterCtrlEndTheLastLineOfALargeResult) {
    struct Case {
        const char* label;
        bool passwords;
    };
    for (const Case& c : {Case{"passwords", true}, Case{"numbers", false}}) {
        Pages program;
        // The count goes first: typing it stores every box of the page in the settings, which
        // would overwrite a length set before it.
        program.setPasswordCount(99999);
        program.settings().passwordLength = 40;
        program.setNumberCount(99999);
        const HWND page = c.passwords ? program.passwords : program.numbers;
        program.switchTo(c.passwords ? 394 : 396);
        click(page, c.passwords ? IDC_PASSGEN_GENERATE : IDC_NUMGEN_GENERATE);
        waitForJob(program);
        const std::string& result = c.passwords ? program.passwordResult() : program.numberResult();
        const std::vector<std::string> values = valuesOf(result);
        ASSERT_EQ(values.size(), 99999u) << c.label;
        const HWND view = GetDlgItem(page, c.passwords ? IDC_PASSGEN_RESULT : IDC_NUMGEN_RESULT);
        RECT client{};
        GetClientRect(view, &client);

        EXPECT_EQ(SendMessageW(view, EM_GETLINECOUNT, 0, 0), 100000) << "the empty line after the last CR LF";
        EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << c.label;
        EXPECT_EQ(lineOf(view, 0), wide(values.front())) << c.label;
        // The first value's length plus 2 for its CR LF is where the second line starts, so the
        // difference in y is the height of one line.
        const int lineHeight = positionOf(view, values.front().size() + 2).y - positionOf(view, 0).y;
        ASSERT_GT(lineHeight, 0);
        EXPECT_TRUE(drawsTextBetween(view, 0, lineHeight)) << c.label << ": the first line is drawn";

        SetFocus(view);
        press(view, VK_END, true);
        // Lines count from 0, so 99998 is the last value and 99999 the empty line after it.
        const auto lastStart = static_cast<std::size_t>(SendMessageW(view, EM_LINEINDEX, 99998, 0));
        EXPECT_EQ(lineOf(view, 99998), wide(values.back())) << c.label;
        const POINT last = positionOf(view, lastStart);
        EXPECT_GE(last.y, 0) << c.label;
        EXPECT_LE(last.y + lineHeight, client.bottom) << c.label << ": the last value is wholly in sight";
        EXPECT_LT(positionOf(view, 0).y, 0) << c.label << ": the first line has scrolled away";
        EXPECT_TRUE(drawsTextBetween(view, last.y, last.y + lineHeight))
            << c.label << ": the last value is drawn";
        DWORD start = 0, end = 0;
        // Read through the pointers, as the return value has only 16 bits for each end. The
        // passwords alone take 99999 * (40 + 2) = 4199958 characters.
        SendMessageW(view, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(end, result.size()) << "the caret stands at the end";
    }
}

TEST(ResultView, AKeySelectionCopiesExactlyThoseCharacters) {
    struct Key {
        UINT key;
        bool control = false;
        bool shift = false;
    };
    const Key shiftRight{VK_RIGHT, false, true};
    struct Case {
        const char* label;
        std::vector<Key> keys;
        std::string copied;
    };
    // Each case starts with the caret before "first". In the sixth, Right ends the selection of
    // "fi" at offset 2 without a further step, so the next Shift+Right takes "r". In the seventh
    // the caret goes from column 6 of "second" to column 5, the end of "third", and Shift+Up
    // returns it to column 6.
    const Case cases[] = {
        {"three characters", {shiftRight, shiftRight, shiftRight}, "fir"},
        {"to the end of the line", {{VK_END, false, true}}, "first"},
        {"a line break is one step", {{VK_END}, shiftRight}, "\r\n"},
        {"a whole line by Shift+Down", {{VK_DOWN}, {VK_DOWN, false, true}}, "second\r\n"},
        {"back from the end of the text",
         {{VK_END, true}, {VK_LEFT, false, true}, {VK_LEFT, false, true}},
         "d\r\n"},
        {"an arrow without Shift ends a selection", {shiftRight, shiftRight, {VK_RIGHT}, shiftRight}, "r"},
        {"up and down keep the column past a shorter line",
         {{VK_DOWN}, {VK_END}, {VK_DOWN}, {VK_UP, false, true}},
         "\r\nthird"},
        {"Ctrl+A takes everything", {{'A', true}}, "first\r\nsecond\r\nthird\r\n"},
    };
    Pages program;
    const HWND view = GetDlgItem(program.passwords, IDC_PASSGEN_RESULT);
    SetWindowTextW(view, L"first\r\nsecond\r\nthird\r\n");
    SetFocus(view);
    for (const Case& c : cases) {
        // Ctrl+Home without Shift also drops the selection the case before left.
        press(view, VK_HOME, true);
        for (const Key& key : c.keys) press(view, key.key, key.control, key.shift);
        // Without this, a copy that failed could pass on text left by an earlier case.
        emptyClipboard();
        press(view, 'C', true);
        EXPECT_EQ(clipboardText(), c.copied) << c.label;
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Looks at the last case's copy, still on the clipboard. Registering a name that exists gives
    // the same format number, so this finds the one the view used.
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory")));
    CloseClipboard();

    emptyClipboard();
    press(view, VK_HOME, true);
    press(view, 'C', true);
    EXPECT_EQ(clipboardText(), "<none>") << "nothing selected, nothing copied";
}

TEST(ResultView, TheMouseSelectsAndTheWheelAndBarsScroll) {
    Pages program;
    const HWND view = GetDlgItem(program.passwords, IDC_PASSGEN_RESULT);
    std::wstring text;
    for (int line = 0; line < 500; ++line) text += L"value " + std::to_wstring(line) + L"\r\n";
    SetWindowTextW(view, text.c_str());

    // "value 0" and its CR LF take 9 characters, so offset 12 is 3 into the second line, and
    // offset 2 lies before the third character of the first.
    const POINT from = positionOf(view, 2), to = positionOf(view, 12);
    // Two pixels below the line's top, so that the point lies inside the line and not on its edge.
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y + 2));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y + 2));
    SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y + 2));
    DWORD start = 0, end = 0;
    SendMessageW(view, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 12u) << "from the third character to the third of the next line";

    const auto firstLine = [&] { return static_cast<int>(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    UINT wheelLines = 3;
    // The lines scrolled for one notch are a setting of the user's system, so the expected number
    // is read from there.
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
    // The distance is the high word, and a negative one scrolls down.
    SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(firstLine(), static_cast<int>(wheelLines)) << "one notch down";
    SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(firstLine(), static_cast<int>(wheelLines) + 1);
    SendMessageW(view, WM_VSCROLL, SB_BOTTOM, 0);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(view, SB_VERT, &bar);
    // 500 values and the empty line after them make 501 lines. With a page of 20, the first line
    // in sight would be 481.
    EXPECT_EQ(firstLine(), 501 - static_cast<int>(bar.nPage)) << "the last line at the bottom";
    EXPECT_EQ(bar.nPos, firstLine());
    SendMessageW(view, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(firstLine(), 0);
}

TEST(ResultView, ClearEmptiesTheView) {
    Pages program;
    program.setNumberCount(5000);
    click(program.numbers, IDC_NUMGEN_GENERATE);
    waitForJob(program);
    const HWND view = GetDlgItem(program.numbers, IDC_NUMGEN_RESULT);
    ASSERT_EQ(SendMessageW(view, EM_GETLINECOUNT, 0, 0), 5001);
    SetFocus(view);
    // Scrolled to the end first, so that a first visible line of 0 after Clear shows the position
    // was reset too.
    press(view, VK_END, true);
    ASSERT_GT(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    click(program.numbers, IDC_NUMGEN_CLEAR);
    EXPECT_EQ(SendMessageW(view, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(windowText(view), L"");
    // Empty text still counts as one line, as in an edit control.
    EXPECT_EQ(SendMessageW(view, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    RECT client{};
    GetClientRect(view, &client);
    EXPECT_FALSE(drawsTextBetween(view, 0, client.bottom)) << "nothing but the background";
}
