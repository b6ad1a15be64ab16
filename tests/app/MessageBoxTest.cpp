/*
 * Opens real message boxes and yes/no questions, checks their layout, styles and answers, and then
 * checks which icon resource a prompt asks for. The calls block until the box closes, so a
 * WhenDialogOpens is set up beforehand with the caption to wait for, and its callback runs while
 * the box is up. The callback copies what it needs into locals captured by reference and posts the
 * key or command that ends the box; the expectations follow once the call has returned. The icon
 * test opens nothing to measure and reads the requests recorded in ScriptedBoxes instead.
 */
#include <gtest/gtest.h>

#include "app/framework/BoxLayout.h"
#include "app/framework/MessageBoxes.h"
#include "tests/app/WindowTestSupport.h"

namespace {

// Holds plain values and no handles, so it stays valid after the dialog is gone. Controls are in
// the dialog's client coordinates and window is in screen coordinates; client starts at 0,0, so
// its right and bottom are its size.
struct Geometry {
    RECT text{}, frame{}, window{}, client{};
    std::vector<RECT> buttons;
    LONG textStyle = 0;
    std::wstring frameTitle;
};

RECT childRect(HWND dialog, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // The count of 2 treats the RECT as its two corner points, and the null source window means
    // screen coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Geometry measure(HWND dialog) {
    Geometry g;
    const HWND text = GetDlgItem(dialog, BoxLayout::kTextAreaId);
    g.text = childRect(dialog, text);
    g.textStyle = GetWindowLongW(text, GWL_STYLE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        if (std::wstring(className) != L"Button") continue;
        // Group boxes and push buttons share the class Button, so only the type bits tell them
        // apart. The full mask is needed: a default push button has type 1 and a group box type 7,
        // which have a bit in common.
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
            g.frame = childRect(dialog, child);
            g.frameTitle = windowText(child);
        } else {
            g.buttons.push_back(childRect(dialog, child));
        }
    }
    GetWindowRect(dialog, &g.window);
    GetClientRect(dialog, &g.client);
    return g;
}

// A key press as the dialog's own loop sees it, at the control with the focus.
void pressKey(HWND dialog, WPARAM key) {
    const HWND focus = GetFocus();
    // Posted, not sent, so that the dialog's message loop fetches the key and can turn Enter or
    // Esc into a button press.
    PostMessageW(focus ? focus : dialog, WM_KEYDOWN, key, 0);
    // Bits 30 and 31 say that the key was down before and is now being released, as in a real
    // key-up.
    PostMessageW(focus ? focus : dialog, WM_KEYUP, key, 0xC0000000);
}

int lineHeightOf(HWND dialog) {
    const HDC dc = GetDC(GetDlgItem(dialog, BoxLayout::kTextAreaId));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(GetDlgItem(dialog, BoxLayout::kTextAreaId), dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

}  // namespace

TEST(MessageBoxes, AOneLineNoticeIsCentredAndSizedToItsText) {
    Geometry g;
    int lineHeight = 0;
    std::wstring caption;
    WhenDialogOpens inspect(L"Error", [&](HWND dialog) {
        g = measure(dialog);
        lineHeight = lineHeightOf(dialog);
        caption = windowText(dialog);
        pressKey(dialog, VK_RETURN);
    });
    showMessageBox(nullptr, L"Error", L"", L"Wrong password.");
    ASSERT_EQ(inspect.timesSeen, 1);
    EXPECT_EQ(caption, L"Error");
    EXPECT_TRUE(g.textStyle & ES_CENTER);
    EXPECT_TRUE(g.textStyle & ES_READONLY);
    EXPECT_TRUE(g.textStyle & WS_DISABLED);
    // With a line height of 16 the text spans 20 to 36, the frame ends at 46, the button starts at
    // 51 and the client area is 76 high. The button, from 100 to 200, is centred for a width of
    // 300.
    EXPECT_EQ(g.text.left, 15);
    EXPECT_EQ(g.text.top, 20);
    EXPECT_EQ(g.text.right - g.text.left, 265);
    EXPECT_EQ(g.text.bottom - g.text.top, lineHeight);
    EXPECT_EQ(g.frame.left, 5);
    EXPECT_EQ(g.frame.bottom, lineHeight + 30);
    EXPECT_EQ(g.frameTitle, L"");
    ASSERT_EQ(g.buttons.size(), 1u);
    EXPECT_EQ(g.buttons[0].left, 100);
    EXPECT_EQ(g.buttons[0].top, lineHeight + 35);
    EXPECT_EQ(g.buttons[0].right, 200);
    EXPECT_EQ(g.window.right - g.window.left, 300);
    EXPECT_EQ(g.client.bottom, lineHeight + 60);
}

TEST(MessageBoxes, ALongMessageWrapsAndTheBoxGrowsByALinePerLine) {
    const std::wstring longText =
        L"According to selected settings some of passwords or characters will be duplicate. Do you want to "
        L"continue? This sentence is here to make the message run over several lines of the box.";
    Geometry g;
    int lineHeight = 0, lines = 0;
    WhenDialogOpens inspect(L"Warning", [&](HWND dialog) {
        g = measure(dialog);
        lineHeight = lineHeightOf(dialog);
        // The edit control counts lines after wrapping, so the expected height follows the font in
        // use: four lines of 16 make a text area of 64 and a client area of 124.
        lines = static_cast<int>(SendDlgItemMessageW(dialog, BoxLayout::kTextAreaId, EM_GETLINECOUNT, 0, 0));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(askYesNo(nullptr, L"Warning", L"Frame", longText));
    ASSERT_EQ(inspect.timesSeen, 1);
    EXPECT_GE(lines, 3);
    EXPECT_FALSE(g.textStyle & ES_CENTER);
    EXPECT_EQ(g.text.right - g.text.left, 265);
    EXPECT_EQ(g.text.bottom - g.text.top, lines * lineHeight);
    EXPECT_EQ(g.frameTitle, L"Frame");
    ASSERT_EQ(g.buttons.size(), 2u);
    EXPECT_EQ(g.client.bottom, lines * lineHeight + 60);
}

TEST(MessageBoxes, QuestionsAreNoUnlessYesIsPressed) {
    struct Case {
        const char* label;
        std::function<void(HWND)> answer;
        bool expected;
    };
    const Case cases[] = {
        {"Yes", [](HWND d) { answerDialog(d, 0, L"", IDOK); }, true},
        {"No", [](HWND d) { answerDialog(d, 0, L"", IDCANCEL); }, false},
        {"Enter presses the default No", [](HWND d) { pressKey(d, VK_RETURN); }, false},
        {"Esc", [](HWND d) { pressKey(d, VK_ESCAPE); }, false},
        {"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    };
    for (const Case& c : cases) {
        WhenDialogOpens answer(L"Question", c.answer);
        EXPECT_EQ(askYesNo(nullptr, L"Question", L"", L"Go on?"), c.expected) << c.label;
        EXPECT_EQ(answer.timesSeen, 1) << c.label;
    }
}

TEST(WindowPrompt, TheCoresIconsBecomeTheProgramsIconResources) {
    struct Case {
        bool question;
        PromptIcon icon;
        int resource;
    };
    // The third case pairs a plain notice with the question icon: the icon must not turn the
    // notice into a question.
    const Case cases[] = {
        {false, kNoticeIcon, IDI_MESSAGE_NOTICE},
        {true, kQuestionIcon, IDI_MESSAGE_QUESTION},
        {false, kQuestionIcon, IDI_MESSAGE_QUESTION},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the size check below counts the boxes of this case alone.
        ScriptedBoxes boxes;
        WindowPrompt prompt;
        if (c.question)
            prompt.askYesNo("Caption", "", "Text", c.icon);
        else
            prompt.showMessageBox("Caption", "", "Text", c.icon);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].icon, c.resource) << c.icon;
        EXPECT_EQ(boxes.boxes[0].question, c.question);
    }
}
