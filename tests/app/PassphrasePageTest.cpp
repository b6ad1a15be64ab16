// Passphrases on the password generator page: the "Words" choice and its rules, a chosen word
// list, and a word preset through the tray and the hot key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "app/framework/FileDialogs.h"
#include "core/engine/WordList.h"
#include "tests/app/TrayTestSupport.h"

namespace {

// While an instance lives it is the one that answers file dialogs, so a test picks files without a
// dialog on screen. The registration holds this object's address: a copy's destructor would clear
// it while the first object still counts on it, which is why copying is deleted.
class ScriptedFiles : public FileDialogResponder {
  public:
    ScriptedFiles() { setFileDialogResponder(this); }
    ~ScriptedFiles() override { setFileDialogResponder(nullptr); }
    ScriptedFiles(const ScriptedFiles&) = delete;
    ScriptedFiles& operator=(const ScriptedFiles&) = delete;

    // Each answer is used once, in the order it was pushed. An empty queue answers nullopt, no
    // file chosen, so a test pushes a path before each click that opens the dialog.
    std::optional<ChosenFile> respond(HWND, const FileDialogRequest&) override {
        if (answers.empty()) return std::nullopt;
        ChosenFile answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<ChosenFile> answers;
};

// Shown on the page, whether or not the window is on screen.
bool shown(HWND page, int id) {
    // Reads the control's own style bit. IsWindowVisible would also ask every parent, and would be
    // false for every control while the main window is hidden.
    return (GetWindowLongW(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Cuts at '\n' and drops the '\r' left over from a "\r\n" ending. A final line break adds no empty
// line, so "a\r\nb\r\n" gives two entries, while a blank line in the middle is kept as an empty
// one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// True when `text` is `words` words of `list` joined by `separator`; a word may hold the separator
// itself (four EFF words hold "-"), so every way of cutting the text is tried.
bool wordsFrom(std::string_view text, char separator, std::size_t words, const std::set<std::string>& list) {
    // The last word must be all that is left of the text. For "a-b-c" as 2 words of {"a-b", "c"},
    // the cut after "a" fails because "a" is not listed; the next cut gives "a-b", and the rest,
    // "c", ends here as true.
    if (words == 1) return list.count(std::string(text)) > 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, at + 1))
        if (list.count(std::string(text.substr(0, at))) &&
            wordsFrom(text.substr(at + 1), separator, words - 1, list))
            return true;
    return false;
}

// Cuts at every separator, so it only counts words rightly when no word holds the separator
// itself. The tests use it with '.' and ' '; for '-' they call wordsFrom instead.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// The list is held in a local so that both iterators come from the same object and stay valid
// while the set is filled.
std::set<std::string> effWords() {
    const auto list = builtInWordList();
    return {list->words.begin(), list->words.end()};
}

void setWordCount(HWND page, int words) {
    SetDlgItemInt(page, IDC_PASSGEN_WORDS, static_cast<UINT>(words), FALSE);
}

// These are screen coordinates, so the rectangles of two controls can be compared whatever their
// parents are.
RECT rectOf(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    return rect;
}

// The page's group box "Password Generator".
HWND groupBoxOf(HWND page) {
    // Takes the first match in child order. BS_GROUPBOX is a value within the type field, not a
    // single flag, so the field is masked out and compared whole; testing bits alone would also
    // match other button types.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) return child;
    return nullptr;
}

std::wstring strengthText(HWND page) {
    return windowText(GetDlgItem(page, IDC_PASSGEN_STRENGTH));
}

}  // namespace

// One run through the page, where each part builds on the state before it: the four words, the "."
// and the count of three set for the first generation still hold for Generate and Copy.
TEST(PassphrasePage, WordsTakeThePlaceOfTheLengthAndGenerateFromThePage) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const HWND page = window.pages().passwordPage().hwnd();
    // The starting state is checked first, so that the opposite checks after the click prove that
    // the click changed it.
    EXPECT_TRUE(shown(page, IDC_PASSGEN_LENGTH));
    EXPECT_FALSE(shown(page, IDC_PASSGEN_WORDS));
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PASSGEN_KIND_CHARACTERS));

    clickButton(page, IDC_PASSGEN_KIND_WORDS);
    for (int id : {IDC_PASSGEN_WORDS, IDC_PASSGEN_SEPARATOR, IDC_PASSGEN_CAPITALIZE, IDC_PASSGEN_ADD_DIGIT,
                   IDC_PASSGEN_WORD_LIST, IDC_PASSGEN_WORD_LIST_CHOOSE})
        EXPECT_TRUE(shown(page, id)) << id;
    for (int id : {IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_LABEL, IDC_PASSGEN_EXCLUDE_CHARACTERS})
        EXPECT_FALSE(shown(page, id)) << id;
    // Widening the number boxes moved only what is shown with each: the rules stay in the group box.
    const RECT group = rectOf(groupBoxOf(page));
    for (int id :
         {IDC_PASSGEN_WORDS_SPIN, IDC_PASSGEN_SEPARATOR, IDC_PASSGEN_CAPITALIZE, IDC_PASSGEN_ADD_DIGIT})
        EXPECT_LE(rectOf(GetDlgItem(page, id)).right, group.right) << id;
    EXPECT_EQ(GetDlgItemInt(page, IDC_PASSGEN_WORDS, nullptr, FALSE), 6u);
    EXPECT_EQ(windowText(GetDlgItem(page, IDC_PASSGEN_SEPARATOR)), L"-");
    // A word from the 7776 of the built-in list is worth log2 7776 = 12.92 bits, and six make
    // 77.5. The line shows whole bits, cut off and not rounded up.
    EXPECT_EQ(strengthText(page), L"Strength: 77 bits (fair)");

    setWordCount(page, 4);
    SetDlgItemTextW(page, IDC_PASSGEN_SEPARATOR, L".");
    // Four words make 4 x 12.92 = 51.7 bits. The separator is a fixed rule and adds nothing. The
    // line is read with no further message sent, so the page has to follow the edits by itself.
    EXPECT_EQ(strengthText(page), L"Strength: 51 bits (weak)");
    program.setPasswordCount(3);
    clickButton(page, IDC_PASSGEN_GENERATE);
    // Generation runs as a job, so the result box is only read once the job is done.
    waitForJob(program);
    const std::vector<std::string> lines = linesOf(program.passwordResult());
    ASSERT_EQ(lines.size(), 3u) << program.passwordResult();
    const std::set<std::string> eff = effWords();
    for (const std::string& line : lines) EXPECT_TRUE(wordsFrom(line, '.', 4, eff)) << line;

    // Capitals and the digit change the passphrase and the strength line.
    clickButton(page, IDC_PASSGEN_CAPITALIZE);
    // The digit adds its value, one of 10, and its place, one of 8: before or after each of 4
    // words. That is 51.7 + 3.32 + 3 = 58.02 bits. Capitals are applied to every word alike and
    // add none.
    clickButton(page, IDC_PASSGEN_ADD_DIGIT);
    EXPECT_EQ(strengthText(page), L"Strength: 58 bits (weak)");  // 51.7 + log2 10 + log2 8
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    emptyClipboard();
    clickButton(page, IDC_PASSGEN_GENERATE_AND_COPY);
    waitForJob(program);
    const std::string copied = clipboardText();
    ASSERT_EQ(linesOf(copied).size(), 3u) << copied;
    for (const std::string& line : linesOf(copied)) {
        // One digit, before or after any word (the first one included), and every word capitalised.
        const auto digits =
            std::count_if(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
        EXPECT_EQ(digits, 1) << line;
        for (const std::string& word : split(line, '.')) {
            // The digit may stand in front of a word, so "7Word" is checked at its "W". A part
            // that is empty or only digits gives npos, and the assertion stops the test before
            // that is used as an index.
            const std::size_t letter = word.find_first_not_of("0123456789");
            ASSERT_NE(letter, std::string::npos) << line;
            EXPECT_TRUE(word[letter] >= 'A' && word[letter] <= 'Z') << line;
        }
    }

    // Back to characters: the password rules as they were.
    clickButton(page, IDC_PASSGEN_KIND_CHARACTERS);
    EXPECT_TRUE(shown(page, IDC_PASSGEN_LENGTH));
    EXPECT_FALSE(shown(page, IDC_PASSGEN_SEPARATOR));
    program.setPasswordCount(1);
    clickButton(page, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    // The default 12 characters and the "\r\n" that ends the line make 14.
    EXPECT_EQ(program.passwordResult().size(), 14u) << program.passwordResult();
    EXPECT_TRUE(program.boxes.boxes.empty());
}

TEST(PassphrasePage, AChosenListIsUsedAndAListGoneSinceSaysSo) {
    ProgramWindow program;
    MainWindow& window = program.start();
    const HWND page = window.pages().passwordPage().hwnd();
    ScriptedFiles files;
    program.folder.write("words.txt", "kiwi\nlime\n\nkiwi\n  fig \n");
    // Queued before the click, because the responder answers as soon as the page asks.
    files.answers.push_back({(program.folder / "words.txt").wstring()});
    clickButton(page, IDC_PASSGEN_KIND_WORDS);
    clickButton(page, IDC_PASSGEN_WORD_LIST_CHOOSE);
    EXPECT_NE(windowText(GetDlgItem(page, IDC_PASSGEN_WORD_LIST)).find(L"words.txt"), std::wstring::npos);
    // The blank line is skipped, the second "kiwi" counts once and the spaces around "fig" are
    // trimmed, which leaves 3 words: 6 x 1.585 = 9.5 bits. Counting the duplicate would give 6 x
    // log2 4 = 12.
    EXPECT_EQ(strengthText(page), L"Strength: 9 bits (weak)");  // 6 log2 3
    clickButton(page, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    EXPECT_TRUE(wordsFrom(linesOf(program.passwordResult()).at(0), '-', 6, {"kiwi", "lime", "fig"}))
        << program.passwordResult();

    // The file goes after it was chosen, so the next generation is the one to find out. It says so
    // in one box and still makes a passphrase, with the same count and separator, from the
    // built-in list.
    std::filesystem::remove(program.folder / "words.txt");
    clickButton(page, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    ASSERT_EQ(program.boxes.boxes.size(), 1u);
    EXPECT_NE(program.boxes.texts()[0].find(L"is gone. The built-in word list is used."), std::wstring::npos);
    EXPECT_TRUE(wordsFrom(linesOf(program.passwordResult()).at(0), '-', 6, effWords()));

    // A list whose words are refused is not taken.
    program.folder.write("bad.txt", "one\ntw\x01o\n");
    files.answers.push_back({(program.folder / "bad.txt").wstring()});
    clickButton(page, IDC_PASSGEN_WORD_LIST_CHOOSE);
    ASSERT_EQ(program.boxes.boxes.size(), 2u);
    EXPECT_NE(program.boxes.texts()[1].find(L"Line 2 holds a control character."), std::wstring::npos);
    // A refused list changes nothing: the page still names the list chosen before, although that
    // file is gone.
    EXPECT_NE(windowText(GetDlgItem(page, IDC_PASSGEN_WORD_LIST)).find(L"words.txt"), std::wstring::npos);
}

TEST(PassphrasePage, AWordPresetIsChosenFromTheTrayAndUsedByTheHotKey) {
    ProgramWindow program;
    MainWindow& window = program.start();
    ShowWindow(window.hwnd(), SW_HIDE);
    const HWND page = window.pages().passwordPage().hwnd();
    clickButton(page, IDC_PASSGEN_KIND_WORDS);
    setWordCount(page, 5);
    SetDlgItemTextW(page, IDC_PASSGEN_SEPARATOR, L"_");
    // Set up before the click that opens the dialog, so that its answer is waiting when it
    // appears.
    WhenDialogOpens name(L"Save Preset",
                         [](HWND d) { answerDialog(d, IDC_PRESET_NAME_EDIT, L"Wi-Fi", IDOK); });
    clickButton(page, IDC_PASSGEN_PRESET_SAVE);
    pumpMessages(50);
    const std::string ini = program.folder.read("preferences.ini");
    // Matching one unbroken piece of the file checks the order of the keys and the "\r\n" line
    // ends as well as the values. The program is still running, so the preset is saved without
    // waiting for the exit.
    EXPECT_NE(ini.find("name = Wi-Fi\r\ngenerate = words\r\nwords = 5\r\nseparator = _"), std::string::npos)
        << ini;

    // "Default" is the rules of settings.dat: passwords of characters.
    SendDlgItemMessageW(page, IDC_PASSGEN_PRESET, CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL does not notify the parent, so the message a user's choice would cause is sent
    // by hand.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_PASSGEN_PRESET, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_PASSGEN_PRESET)));
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PASSGEN_KIND_CHARACTERS));
    emptyClipboard();
    // Sends the message Windows posts for a pressed hot key: its id in wParam, the modifiers and
    // the key in lParam.
    SendMessageW(program.hwnd(), WM_HOTKEY, 162, MAKELPARAM(MOD_CONTROL, 'G'));
    waitForJob(program);
    // 12 characters and "\r\n": the hot key follows the rules now chosen, not the word preset
    // saved just before.
    EXPECT_EQ(clipboardText().size(), 14u) << clipboardText();

    window.trayMenu().setAdditions(window.trayAdditions());
    const std::vector<PopupItem> items = popupItems(window.trayMenu().popup());
    const auto preset = std::find_if(items.begin(), items.end(),
                                     [](const PopupItem& i) { return i.record->text == L"Wi-Fi"; });
    ASSERT_NE(preset, items.end());
    // The item's own id is sent as the command, as a click on it in the tray would do.
    program.command(static_cast<int>(preset->id));
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PASSGEN_KIND_WORDS));
    EXPECT_EQ(GetDlgItemInt(page, IDC_PASSGEN_WORDS, nullptr, FALSE), 5u);

    emptyClipboard();
    SendMessageW(program.hwnd(), WM_HOTKEY, 162, MAKELPARAM(MOD_CONTROL, 'G'));
    waitForJob(program);
    std::string copied = clipboardText();
    // The line break has to go first, since the last word with "\r\n" attached would be in no word
    // list.
    if (copied.size() >= 2 && copied.substr(copied.size() - 2) == "\r\n") copied.resize(copied.size() - 2);
    EXPECT_TRUE(wordsFrom(copied, '_', 5, effWords())) << copied;
    EXPECT_FALSE(IsWindowVisible(window.hwnd()));
    EXPECT_TRUE(program.boxes.boxes.empty());
}

TEST(PassphrasePage, TheWordRulesOfPreferencesAreShownAtTheStart) {
    ProgramWindow program;
    program.folder.write("preferences.ini",
                         "version = 1\ngenerate = words\nwords = 9\nseparator = %20\ncapitalize = 1\n");
    // The file is written before this call because the preferences are read at the start. Its
    // lines may end in a plain "\n", and "%20" stands for the space that the separator box shows.
    MainWindow& window = program.start();
    const HWND page = window.pages().passwordPage().hwnd();
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PASSGEN_KIND_WORDS));
    EXPECT_TRUE(shown(page, IDC_PASSGEN_WORDS));
    EXPECT_EQ(GetDlgItemInt(page, IDC_PASSGEN_WORDS, nullptr, FALSE), 9u);
    EXPECT_EQ(windowText(GetDlgItem(page, IDC_PASSGEN_SEPARATOR)), L" ");
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_PASSGEN_CAPITALIZE));
    clickButton(page, IDC_PASSGEN_GENERATE);
    waitForJob(program);
    const std::string line = linesOf(program.passwordResult()).at(0);
    // Only spaces cut here, so a word holding "-" still counts as one.
    EXPECT_EQ(split(line, ' ').size(), 9u) << line;
    EXPECT_TRUE(program.boxes.boxes.empty());
}
