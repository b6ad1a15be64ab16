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

// Ticks a check box as a click does: its state changes, then the page hears of it.
void tick(HWND page, int id) {
    CheckDlgButton(page, id, BST_CHECKED);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

}  // namespace

TEST(PasswordStrength, ShowsTheRulesStrengthAndFollowsTheirChanges) {
    ProgramWindow program;
    program.prepare([](AppSettings& settings) {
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
}
