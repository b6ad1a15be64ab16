// The strength of the rules under the password page's result box: shown for the rules as they
// are, and following every change, made on the page or on the rules page.
#include <gtest/gtest.h>

#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/ProgramWindow.h"

namespace {

std::wstring strengthShown(HWND page) {
    return windowText(GetDlgItem(page, IDC_PASSGEN_STRENGTH));
}

void type(HWND page, int id, const wchar_t* text) {
    SetDlgItemTextW(page, id, text);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// The height the control's text takes when wrapped to the control's width.
int wrappedTextHeight(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    const std::wstring text = windowText(control);
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT needed = client;
    DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return needed.bottom - needed.top;
}

// Ticks a check box as a click does: its state changes, then the page hears of it.
void tick(HWND page, int id) {
    CheckDlgButton(page, id, BST_CHECKED);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

}  // namespace

TEST(PasswordStrength, ShowsTheRulesStrengthAndFollowsTheirChanges) {
    ProgramWindow program;
    program.prepare([](SavedSettings& settings) {
        for (CharacterSet& set : settings.characterSets) {
            set.selected = set.name == "Digits" ? 1 : 0;
            set.minCount = 0;
        }
        settings.passwordLength = 20;
    });
    MainWindow& window = program.start();
    ASSERT_EQ(program.switchTo(kPagePasswordGenerator), 0);
    const HWND page = window.pages().passwordPage().hwnd();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_PASSGEN_STRENGTH)));

    // Digits only: L log2 10 bits.
    EXPECT_EQ(strengthShown(page), L"Strength: 66 bits (fair)");  // 66.44
    type(page, IDC_PASSGEN_LENGTH, L"39");
    EXPECT_EQ(strengthShown(page), L"Strength: 129 bits (very strong)");  // 129.56
    // No equal neighbours: log2 10 + 38 log2 9.
    tick(page, IDC_PASSGEN_EXCLUDE_CHARACTERS);
    EXPECT_EQ(strengthShown(page), L"Strength: 123 bits (strong)");  // 123.78
    // A run without duplicates adds each password's share, a bound.
    tick(page, IDC_PASSGEN_EXCLUDE_PASSWORDS);
    EXPECT_EQ(strengthShown(page), L"Strength: 123 bits (strong)") << "one password is no run";
    type(page, IDC_PASSGEN_COUNT, L"100");
    EXPECT_EQ(strengthShown(page),
              L"Strength: 123 bits (strong)\r\nPer password of a run without duplicates: at least 123 bits "
              L"(strong)");

    // A set ticked with a minimum on the rules page: a bound once the page is back in view.
    ASSERT_EQ(program.switchTo(kPageRules), 0);
    CharacterSet& upper = program.settings().characterSets.front();
    upper.selected = 1;
    upper.minCount = 2;
    ASSERT_EQ(program.switchTo(kPagePasswordGenerator), 0);
    const std::wstring withUpper = strengthShown(page);
    EXPECT_EQ(withUpper.rfind(L"Strength: at least ", 0), 0u) << withUpper;
    EXPECT_NE(withUpper.find(L"(very strong)\r\n"), std::wstring::npos) << withUpper;

    // Minimums beyond the length make nothing.
    type(page, IDC_PASSGEN_LENGTH, L"1");
    EXPECT_EQ(strengthShown(page), L"Strength: no password can be made under these rules");

    // The longest figures, two lines of them, fit their room at the smallest size.
    for (CharacterSet& set : program.settings().characterSets) set.selected = 1;
    type(page, IDC_PASSGEN_COUNT, L"99999");
    type(page, IDC_PASSGEN_LENGTH, L"1024");
    SetWindowPos(program.hwnd(), nullptr, 10, 10, 100, 100, SWP_NOZORDER);
    pumpMessages(50);
    const HWND strength = GetDlgItem(page, IDC_PASSGEN_STRENGTH);
    EXPECT_EQ(windowText(strength).find(L"Per password"), windowText(strength).find(L"\r\n") + 2);
    RECT room{};
    GetClientRect(strength, &room);
    EXPECT_LE(wrappedTextHeight(strength), room.bottom) << "the figures wrap beyond two lines";
    RECT result{}, below{};
    GetWindowRect(GetDlgItem(page, IDC_PASSGEN_RESULT), &result);
    GetWindowRect(strength, &below);
    EXPECT_LE(result.bottom, below.top) << "the strength lies under the result box";
}
