/*
 * Makes passwords of characters or passphrases of words, and keeps the displayed strength in step
 * with the rules. Character rules live in the settings, word rules and presets in the preferences,
 * and the counts in the page's own boxes. A change made in a control is stored first, then
 * showStrength works out the figure from the same options a job would get. Choosing, saving or
 * deleting a preset goes through the free functions of PresetActions, after which the host is told
 * so that the other pages can follow. The word list last read is kept between strength updates,
 * while a starting job reads it anew.
 */
#include "app/generators/PasswordGeneratorPage.h"

#include "app/engine/PassphraseWorker.h"
#include "app/engine/PasswordWorker.h"
#include "app/framework/FileDialogs.h"
#include "app/framework/MessageBoxes.h"
#include "app/framework/Text.h"
#include "app/generators/PresetActions.h"
#include "app/generators/PresetNameDialog.h"
#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/PassphraseStrength.h"
#include "core/engine/RuleStrength.h"
#include "core/storage/WordListFile.h"

namespace {

const std::vector<GeneratorBox> kBoxes = {
    {IDC_PASSGEN_COUNT, IDC_PASSGEN_COUNT_SPIN, nullptr, kGenerationCountRange.low,
     kGenerationCountRange.high},
    {IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_SPIN, &SavedSettings::passwordLength, kPasswordLengthRange.low,
     kPasswordLengthRange.high},
    // The page keeps it, and the preferences the rule.
    {IDC_PASSGEN_WORDS, IDC_PASSGEN_WORDS_SPIN, nullptr, kPassphraseWordsRange.low,
     kPassphraseWordsRange.high},
};

// Shown for passwords of characters, and in their place for passphrases of words.
constexpr int kCharacterRules[] = {IDC_PASSGEN_LENGTH_LABEL, IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_SPIN,
                                   IDC_PASSGEN_EXCLUDE_CHARACTERS};
constexpr int kWordRules[] = {IDC_PASSGEN_WORDS_LABEL,       IDC_PASSGEN_WORDS,
                              IDC_PASSGEN_WORDS_SPIN,        IDC_PASSGEN_SEPARATOR_LABEL,
                              IDC_PASSGEN_SEPARATOR,         IDC_PASSGEN_CAPITALIZE,
                              IDC_PASSGEN_ADD_DIGIT,         IDC_PASSGEN_WORD_LIST_LABEL,
                              IDC_PASSGEN_WORD_LIST,         IDC_PASSGEN_WORD_LIST_CHOOSE,
                              IDC_PASSGEN_WORD_LIST_BUILT_IN};

}  // namespace

PasswordGeneratorPage::PasswordGeneratorPage(Installation& installation, PasswordGeneratorPageHost& host)
    : GeneratorPage(
          kTemplate, kDescriptor, installation.settings(),
          GeneratorControls{
              .resultBox = IDC_PASSGEN_RESULT,
              .generate = IDC_PASSGEN_GENERATE,
              .generateAndCopy = IDC_PASSGEN_GENERATE_AND_COPY,
              .copy = IDC_PASSGEN_COPY,
              .clear = IDC_PASSGEN_CLEAR,
              .hideResultDuringJob = true,
              .boxes = kBoxes,
              .options =
                  {
                      {IDC_PASSGEN_EXCLUDE_PASSWORDS, &SavedSettings::excludeDuplicatePasswords},
                      {IDC_PASSGEN_EXCLUDE_CHARACTERS, &SavedSettings::excludeDuplicateCharacters},
                  },
              .generationControls = {IDC_PASSGEN_GENERATE, IDC_PASSGEN_GENERATE_AND_COPY, IDC_PASSGEN_COPY,
                                     IDC_PASSGEN_COUNT, IDC_PASSGEN_LENGTH, IDC_PASSGEN_LENGTH_LABEL,
                                     IDC_PASSGEN_EXCLUDE_PASSWORDS, IDC_PASSGEN_EXCLUDE_CHARACTERS,
                                     IDC_PASSGEN_KIND_CHARACTERS, IDC_PASSGEN_KIND_WORDS, IDC_PASSGEN_WORDS,
                                     IDC_PASSGEN_SEPARATOR, IDC_PASSGEN_CAPITALIZE, IDC_PASSGEN_ADD_DIGIT,
                                     IDC_PASSGEN_WORD_LIST_CHOOSE, IDC_PASSGEN_WORD_LIST_BUILT_IN},
              .exitCaption = L"Password Generator",
              .exitQuestion = L"Password generation is going. Do you really want to exit?",
          }),
      installation_(installation),
      preferences_(installation.preferences()),
      host_(host) {
    // The preferences may hold a word count outside the box's range, so it is clamped here and at
    // each later point where the box takes it from them.
    setBoxValue(IDC_PASSGEN_WORDS, kPassphraseWordsRange.clamp(preferences_.passphraseRules.wordCount));
}

BOOL PasswordGeneratorPage::onInitDialog() {
    // preferences.ini is read after the page was made, before its window is.
    setBoxValue(IDC_PASSGEN_WORDS, kPassphraseWordsRange.clamp(preferences_.passphraseRules.wordCount));
    GeneratorPage::onInitDialog();
    look_.apply(hwnd(), kBoxes, IDC_PASSGEN_RESULT, anchors_);
    // The result box grows with the page, so the preset row has to keep its distance from the
    // bottom edge instead of staying where the template put it.
    for (int id :
         {IDC_PASSGEN_PRESET_LABEL, IDC_PASSGEN_PRESET, IDC_PASSGEN_PRESET_SAVE, IDC_PASSGEN_PRESET_DELETE})
        anchors_.anchor(hwnd(), item(id), Anchors::Rule::followBottom);
    anchors_.anchor(hwnd(), item(IDC_PASSGEN_STRENGTH), Anchors::Rule::followBottom);
    for (int id : {IDC_PASSGEN_KIND_LABEL, IDC_PASSGEN_KIND_CHARACTERS, IDC_PASSGEN_KIND_WORDS,
                   IDC_PASSGEN_WORD_LIST_LABEL, IDC_PASSGEN_WORD_LIST, IDC_PASSGEN_WORD_LIST_CHOOSE,
                   IDC_PASSGEN_WORD_LIST_BUILT_IN})
        anchors_.anchor(hwnd(), item(id), Anchors::Rule::followBottom);
    // The limit holds for what the user types or pastes; text set by the program, as in
    // showWordRules, is not cut by it.
    SendDlgItemMessageW(hwnd(), IDC_PASSGEN_SEPARATOR, EM_LIMITTEXT, 1, 0);
    showWordRules();
    showPresets();
    showStrength();
    return TRUE;
}

void PasswordGeneratorPage::refresh() {
    // Done before the check for a window, so the page's kept count is right even when there is no
    // window yet to show it.
    setBoxValue(IDC_PASSGEN_WORDS, kPassphraseWordsRange.clamp(preferences_.passphraseRules.wordCount));
    GeneratorPage::refresh();
    if (!exists()) return;
    showWordRules();
    showPresets();
    showStrength();
}

void PasswordGeneratorPage::generateForHotKey() {
    // A hot key pressed during a job is ignored. Otherwise the flag would be put on a job that a
    // button started, and its passwords would go to the host.
    if (jobRunning()) return;
    // Raised before the start, so that it already stands however soon the job ends.
    hotKeyJob_ = true;
    generate(true);
    // A job that did not start hands nothing over.
    if (!jobRunning()) hotKeyJob_ = false;
}

void PasswordGeneratorPage::onGenerationFinished(std::string output) {
    // The output is moved into the base class, so the host is given the text of the result box
    // instead; that is why this call must come first. The flag is dropped after every job, so the
    // next one started by a button is not handed over.
    GeneratorPage::onGenerationFinished(std::move(output));
    if (hotKeyJob_) host_.hotKeyPasswordsMade(resultBoxText());
    hotKeyJob_ = false;
}

// "Default" first, then the saved presets in the order they were saved.
void PasswordGeneratorPage::showPresets() {
    const HWND box = item(IDC_PASSGEN_PRESET);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    // The template's box is one line high (the page ends below it): the list opens to its items.
    SendMessageW(box, CB_SETMINVISIBLE, 12, 0);
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(kDefaultPresetName).c_str()));
    // Position 0 is "Default", so preset i sits at i + 1: with presets A and B and B active, i = 1
    // selects position 2. If no saved name matches the active one, "Default" stays selected and
    // Delete is turned off. The positions hold only while the combo box does not sort its items.
    int active = 0;
    for (std::size_t i = 0; i < preferences_.presets.size(); ++i) {
        const std::string& name = preferences_.presets[i].name;
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(name).c_str()));
        if (samePresetName(name, preferences_.activePreset)) active = static_cast<int>(i) + 1;
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so filling the box never loads a preset by itself.
    SendMessageW(box, CB_SETCURSEL, active, 0);
    enableItem(IDC_PASSGEN_PRESET_DELETE, active != 0);
}

bool PasswordGeneratorPage::onButtonClicked(int id) {
    switch (id) {
        case IDC_PASSGEN_PRESET_SAVE:
            saveAsPreset();
            return true;
        case IDC_PASSGEN_PRESET_DELETE:
            deleteChosenPreset();
            return true;
        case IDC_PASSGEN_KIND_CHARACTERS:
        case IDC_PASSGEN_KIND_WORDS:
            // Both radio buttons end here and only the state of the words button is read, so it
            // does not matter which of the two sent the click.
            chooseKind(isChecked(IDC_PASSGEN_KIND_WORDS));
            return true;
        case IDC_PASSGEN_CAPITALIZE:
            preferences_.passphraseRules.capitalize = isChecked(IDC_PASSGEN_CAPITALIZE);
            showStrength();
            return true;
        case IDC_PASSGEN_ADD_DIGIT:
            preferences_.passphraseRules.addDigit = isChecked(IDC_PASSGEN_ADD_DIGIT);
            showStrength();
            return true;
        case IDC_PASSGEN_WORD_LIST_CHOOSE:
            chooseWordListFile();
            return true;
        case IDC_PASSGEN_WORD_LIST_BUILT_IN:
            // An empty choice means the built-in list. It no longer equals wordsChoice_ if a file
            // was in use, so the strength update below loads the built-in words.
            preferences_.wordList = {};
            showWordRules();
            showStrength();
            return true;
        default:
            return GeneratorPage::onButtonClicked(id);
    }
}

bool PasswordGeneratorPage::onCommand(int id, int code, HWND control) {
    if (id == IDC_PASSGEN_PRESET) {
        if (code == CBN_SELCHANGE) choosePresetShown();
        return true;
    }
    if (id == IDC_PASSGEN_SEPARATOR) {
        // Writing the separator from showWordRules raises EN_CHANGE too; the flag keeps that from
        // being taken for the user's typing.
        if (code == EN_CHANGE && !showingWordRules_) {
            // substr from 0 is valid on an empty string, so clearing the box gives an empty
            // separator and no exception.
            preferences_.passphraseRules.separator = narrow(itemText(IDC_PASSGEN_SEPARATOR)).substr(0, 1);
            showStrength();
        }
        return true;
    }
    return GeneratorPage::onCommand(id, code, control);
}

void PasswordGeneratorPage::choosePresetShown() {
    const auto index = SendDlgItemMessageW(hwnd(), IDC_PASSGEN_PRESET, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    // Undoes the shift made in showPresets: position 2 is presets[1]. The name is copied because
    // choosing a preset changes the preferences.
    const std::string name = index == 0 ? std::string(kDefaultPresetName)
                                        : preferences_.presets.at(static_cast<std::size_t>(index) - 1).name;
    // On failure the combo box already shows the user's pick although the old preset is still
    // active, so showPresets puts the selection back.
    if (choosePreset(GetAncestor(hwnd(), GA_ROOT), name))
        host_.presetChosen();
    else
        showPresets();
}

void PasswordGeneratorPage::saveAsPreset() {
    // The rules as the boxes show them, a value still being typed included.
    storeChangedValues();
    const HWND owner = GetAncestor(hwnd(), GA_ROOT);
    // Null while "Default" is active; the dialog then opens with an empty name instead of
    // proposing one.
    const GeneratorPreset* active = preferences_.activeNamedPreset();
    PresetNameDialog dialog(active ? active->name : std::string());
    if (dialog.showModal(owner) != IDOK) return;
    if (savePresetAs(owner, settings_, boxValue(IDC_PASSGEN_COUNT), preferences_, dialog.name(),
                     {preferences_.passphrases, preferences_.passphraseRules, preferences_.wordList}))
        host_.presetsChanged(owner);
}

void PasswordGeneratorPage::deleteChosenPreset() {
    const GeneratorPreset* active = preferences_.activeNamedPreset();
    if (!active) return;
    const HWND owner = GetAncestor(hwnd(), GA_ROOT);
    if (deletePreset(owner, preferences_, active->name)) host_.presetsChanged(owner);
}

bool PasswordGeneratorPage::choosePreset(HWND owner, const std::string& name) {
    std::int32_t count = boxValue(IDC_PASSGEN_COUNT);
    // The leading :: is needed, since the plain name would find this member function. The count
    // travels through a local variable and goes back to the box only on success, so a failed load
    // leaves it as it was.
    if (!::choosePreset(owner, settings_, installation_, count, preferences_, name)) return false;
    setBoxValue(IDC_PASSGEN_COUNT, count);
    return true;
}

std::unique_ptr<GenerationWorker> PasswordGeneratorPage::makeJob() const {
    // Asks for fresh words, so a word list file edited since the last strength update is used as
    // it is now.
    if (preferences_.passphrases) return std::make_unique<PassphraseWorker>(passphraseOptions(true));
    return std::make_unique<PasswordWorker>(passwordJobOptions(settings_, boxValue(IDC_PASSGEN_COUNT)));
}

void PasswordGeneratorPage::onDpiChanged(UINT) {
    look_.rescale(hwnd(), font(), kBoxes, IDC_PASSGEN_RESULT);
}

INT_PTR PasswordGeneratorPage::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam is nonzero when the window is being shown, so hiding the page does no work here.
    if (message == WM_SHOWWINDOW && wParam) showStrength();
    return GeneratorPage::onMessage(message, wParam, lParam);
}

void PasswordGeneratorPage::showKind() {
    const bool passphrases = preferences_.passphrases;
    for (int id : kCharacterRules) showItem(id, !passphrases);
    for (int id : kWordRules) showItem(id, passphrases);
}

void PasswordGeneratorPage::showWordRules() {
    const PassphraseRules& rules = preferences_.passphraseRules;
    // Covers all the writing below and is lowered before showKind, which only shows and hides
    // controls.
    showingWordRules_ = true;
    // Clears every button whose id lies between the first two ids, so those must stay the two ends
    // of the group.
    CheckRadioButton(hwnd(), IDC_PASSGEN_KIND_CHARACTERS, IDC_PASSGEN_KIND_WORDS,
                     preferences_.passphrases ? IDC_PASSGEN_KIND_WORDS : IDC_PASSGEN_KIND_CHARACTERS);
    // Setting the text of an edit control resets its caret, so the box is left alone when it
    // already shows the right separator.
    if (narrow(itemText(IDC_PASSGEN_SEPARATOR)) != rules.separator)
        setItemText(IDC_PASSGEN_SEPARATOR, widen(rules.separator));
    setChecked(IDC_PASSGEN_CAPITALIZE, rules.capitalize);
    setChecked(IDC_PASSGEN_ADD_DIGIT, rules.addDigit);
    const WordListChoice& list = preferences_.wordList;
    setItemText(IDC_PASSGEN_WORD_LIST,
                list.builtIn() ? L"EFF large word list (built in)" : wordListPath(list.path).wstring());
    // This button is among those locked during a job, so a refresh in the middle of one must not
    // turn it back on.
    enableItem(IDC_PASSGEN_WORD_LIST_BUILT_IN, !list.builtIn() && !jobRunning());
    showingWordRules_ = false;
    showKind();
}

void PasswordGeneratorPage::chooseKind(bool passphrases) {
    // A click on the kind already chosen stops here, without redrawing the controls or working out
    // the strength again.
    if (preferences_.passphrases == passphrases) return;
    preferences_.passphrases = passphrases;
    showKind();
    showStrength();
}

void PasswordGeneratorPage::chooseWordListFile() {
    const HWND owner = GetAncestor(hwnd(), GA_ROOT);
    FileDialogRequest request;
    request.choices = {{L"Word lists (*.txt)", L"*.txt"}, {L"All files (*.*)", L"*.*"}};
    const std::optional<ChosenFile> chosen = askFileName(owner, request);
    if (!chosen) return;
    WindowPrompt prompt(owner);
    WordListChoice choice;
    std::shared_ptr<const WordList> words;
    // Choice and words are collected in local variables, so a file that is turned down leaves the
    // current list in use.
    if (!::chooseWordListFile(std::filesystem::path(chosen->path), choice, words, prompt)) return;
    preferences_.wordList = choice;
    // The words and the choice they belong to are stored as a pair equal to the preference, so
    // showStrength below finds them current and does not read the file a second time.
    words_ = std::move(words);
    wordsChoice_ = choice;
    showWordRules();
    showStrength();
}

std::shared_ptr<const WordList> PasswordGeneratorPage::words(bool fresh) const {
    if (fresh || !words_ || wordsChoice_ != preferences_.wordList) {
        WindowPrompt prompt(GetAncestor(hwnd(), GA_ROOT));
        words_ = loadChosenWordList(preferences_.wordList, prompt);
        // Remembers the choice that was asked for, even if the built-in words had to stand in. A
        // file that cannot be used is therefore reported once, and not again at each strength
        // update.
        wordsChoice_ = preferences_.wordList;
    }
    return words_;
}

PassphraseJobOptions PasswordGeneratorPage::passphraseOptions(bool freshWords) const {
    PassphraseJobOptions options;
    options.rules = preferences_.passphraseRules;
    // The box is the authority on the number of words; the copy in the preferences catches up only
    // when showStrength runs.
    options.rules.wordCount = boxValue(IDC_PASSGEN_WORDS);
    options.count = boxValue(IDC_PASSGEN_COUNT);
    options.excludeDuplicatePasswords = settings_.excludeDuplicatePasswords;
    options.words = words(freshWords);
    return options;
}

void PasswordGeneratorPage::showStrength() {
    if (!exists()) return;
    // Besides showing the figure, this carries the word count from the box into the preferences,
    // from which saveAsPreset takes it. Leaving early without a window means that no count is
    // carried over then.
    preferences_.passphraseRules.wordCount = boxValue(IDC_PASSGEN_WORDS);
    // Passes false to reuse the words already read, since this runs at every change of a rule.
    const RuleStrength strength =
        preferences_.passphrases ? passphraseStrength(passphraseOptions(false))
                                 : ruleStrength(passwordJobOptions(settings_, boxValue(IDC_PASSGEN_COUNT)));
    std::string text = "Strength: no password can be made under these rules";
    if (strength.generates()) {
        text = "Strength: " + strengthFigure(strength.bits, strength.exact);
        if (strength.perPasswordOfRun)
            text += "\r\nPer password of a run without duplicates: " +
                    strengthFigure(strength.runBitsPerPassword, false);
    }
    SetDlgItemTextW(hwnd(), IDC_PASSGEN_STRENGTH, widen(text).c_str());
}
