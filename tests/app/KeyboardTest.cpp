// Every page and dialog works without a mouse: each labelled control has a mnemonic (Alt+letter),
// no two controls of one template share a letter, every box or list without a visible label has
// a name for screen readers (a hidden label just before it, where Windows looks for one), and a
// button that is disabled while it has the focus hands the focus on.
#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/generators/ResultView.h"
#include "app/resources/resource.h"
#include "app/shell/AppMessages.h"
#include "tests/app/SettingsPageSupport.h"

namespace {

struct TemplateCase {
    int id;
    const char* name;
    // Labels the template hides but the window shows while it is used.
    std::set<int> shownLater;
};
const TemplateCase kTemplates[] = {
    {IDD_PASSWORD_GENERATOR, "password generator", {}},
    {IDD_NUMBER_GENERATOR, "number generator", {IDC_NUMGEN_DIGITS_LABEL}},
    {IDD_PROGRESS, "progress", {}},
    {IDD_SETTINGS, "settings", {}},
    {IDD_IMPORT_EXPORT, "import/export", {}},
    {IDD_ENTER_PASSWORD, "enter password", {}},
    {IDD_RULES, "rules", {}},
    {IDD_SET_EDITOR, "set editor", {}},
    {IDD_CHAR_EDITOR, "character editor", {}},
    {IDD_STORED_PASSWORDS, "stored passwords", {}},
    {IDD_RECORD_EDITOR, "record editor", {}},
    {IDD_ANSWER_BOX, "yes/no box", {}},
};

std::wstring className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

LONG styleOf(HWND window) {
    return GetWindowLongW(window, GWL_STYLE);
}

// The letter after a single '&' ("&&" shows an ampersand); 0 when there is none.
wchar_t mnemonicOf(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(text[i + 1]));
        ++i;
    }
    return 0;
}

bool hasLetter(const std::wstring& text) {
    for (wchar_t c : text)
        if (std::iswalpha(c)) return true;
    return false;
}

bool isStatic(HWND window) {
    return _wcsicmp(className(window).c_str(), L"Static") == 0;
}

// A control that takes input and has no text of its own to name it.
bool isInput(HWND window) {
    const std::wstring name = className(window);
    for (const wchar_t* input :
         {L"Edit", L"msctls_hotkey32", L"SysListView32", L"ComboBox", ResultView::kClassName})
        if (_wcsicmp(name.c_str(), input) == 0) return true;
    return false;
}

// A push button, check box or radio button with a text of its own (group boxes only frame).
bool isTextButton(HWND window) {
    return _wcsicmp(className(window).c_str(), L"Button") == 0 &&
           (styleOf(window) & BS_TYPEMASK) != BS_GROUPBOX && !windowText(window).empty();
}

// Enter and Esc are the keys of OK and Cancel: such buttons need no letter.
bool isEnterOrEscButton(HWND window) {
    std::wstring text = windowText(window);
    std::erase(text, L'&');
    return text == L"OK" || text == L"Ok" || text == L"Cancel" || text == L"CANCEL";
}

// A template's controls, created as the program creates them, in their tab order.
class TemplateWindow {
  public:
    explicit TemplateWindow(int templateId) {
        ResultView::registerClass(GetModuleHandleW(nullptr));
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        dialog_ = CreateDialogParamW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), host_,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    }
    ~TemplateWindow() {
        DestroyWindow(dialog_);
        DestroyWindow(host_);
    }
    TemplateWindow(const TemplateWindow&) = delete;
    TemplateWindow& operator=(const TemplateWindow&) = delete;

    HWND dialog() const { return dialog_; }
    std::vector<HWND> controls() const {
        std::vector<HWND> all;
        for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            all.push_back(child);
        return all;
    }

  private:
    HWND host_ = nullptr;
    HWND dialog_ = nullptr;
};

std::string describe(HWND control) {
    std::string text;
    for (wchar_t c : windowText(control)) text += c < 0x80 ? static_cast<char>(c) : '?';
    return "control " + std::to_string(GetDlgCtrlID(control)) + " \"" + text + "\"";
}

}  // namespace

TEST(Keyboard, EveryLabelledControlHasAMnemonicAndNoTwoOnATemplateShareOne) {
    for (const TemplateCase& c : kTemplates) {
        const TemplateWindow window(c.id);
        ASSERT_TRUE(window.dialog()) << c.name;
        std::map<wchar_t, std::vector<std::string>> byLetter;
        for (HWND control : window.controls()) {
            const wchar_t letter = mnemonicOf(windowText(control));
            if (letter) byLetter[letter].push_back(describe(control));
            const bool shown = (styleOf(control) & WS_VISIBLE) || c.shownLater.count(GetDlgCtrlID(control));
            const HWND next = GetWindow(control, GW_HWNDNEXT);
            const bool isLabel =
                isStatic(control) && shown && hasLetter(windowText(control)) && next && isInput(next);
            if ((isTextButton(control) && !isEnterOrEscButton(control)) || isLabel)
                EXPECT_NE(letter, 0) << c.name << ": " << describe(control) << " has no mnemonic";
        }
        for (const auto& [letter, controls] : byLetter) {
            std::string all;
            for (const std::string& control : controls) all += " " + control;
            EXPECT_EQ(controls.size(), 1u)
                << c.name << ": Alt+" << static_cast<char>(letter) << " is shared by" << all;
        }
    }
}

TEST(Keyboard, EveryBoxAndListIsNamedByTheLabelJustBeforeIt) {
    for (const TemplateCase& c : kTemplates) {
        const TemplateWindow window(c.id);
        ASSERT_TRUE(window.dialog()) << c.name;
        for (HWND control : window.controls()) {
            if (!isInput(control)) continue;
            const HWND label = GetWindow(control, GW_HWNDPREV);
            EXPECT_TRUE(label && isStatic(label) && hasLetter(windowText(label)))
                << c.name << ": " << describe(control) << " has no name for screen readers";
        }
    }
}

// Alt+letter as the dialog manager takes it from the message loop: the label's letter moves the
// focus into its box, a check box's letter ticks it.
TEST(Keyboard, AltAndALetterReachTheControlOnTheSettingsPage) {
    ProgramWindow program;
    program.start();
    SettingsPageDriver page{program};
    ASSERT_EQ(program.switchTo(kPageSettings), 0);
    const auto pressAlt = [&](wchar_t letter) {
        MSG message{page.page(), WM_SYSCHAR, letter, 1 << 29, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(page.page(), &message)) << "Alt+" << static_cast<char>(letter);
    };
    SetFocus(page.control(IDC_SETTINGS_START_WITH_WINDOWS));
    pressAlt(L'p');
    EXPECT_TRUE(page.checked(IDC_SETTINGS_PROTECT)) << "Alt+P ticks the protection";
    pressAlt(L'r');
    EXPECT_EQ(GetFocus(), page.control(IDC_SETTINGS_PROTECT_CONFIRM)) << "Alt+R: the re-entered password";
    pressAlt(L'g');
    EXPECT_EQ(GetFocus(), page.control(IDC_SETTINGS_HOTKEY_GENERATE)) << "Alt+G: the hot key";
}

TEST(Keyboard, AButtonDisabledWhileItHasTheFocusHandsItOn) {
    ProgramWindow program;
    program.start();
    SettingsPageDriver page{program};
    ASSERT_EQ(program.switchTo(kPageSettings), 0);
    page.click(IDC_SETTINGS_START_WITH_WINDOWS);
    SetFocus(page.control(IDC_SETTINGS_APPLY));
    ASSERT_EQ(GetFocus(), page.control(IDC_SETTINGS_APPLY));
    page.click(IDC_SETTINGS_APPLY);
    ASSERT_FALSE(page.enabled(IDC_SETTINGS_APPLY));
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus && focus != page.control(IDC_SETTINGS_APPLY) && IsWindowEnabled(focus) &&
                IsWindowVisible(focus))
        << "the keyboard can go on from where Apply was";
}
