#pragma once

#include <string_view>

#include "app/generators/GeneratorPage.h"
#include "app/generators/GeneratorPageLook.h"
#include "app/resources/resource.h"
#include "core/engine/PassphraseJob.h"
#include "core/storage/Installation.h"
#include "core/storage/Preferences.h"

// What the password generator page asks of the window that shows it.
class PasswordGeneratorPageHost {
  public:
    // The rules changed to a preset's: every page shows them.
    virtual void presetChosen() = 0;
    // A preset was saved or deleted: preferences.ini is written (a failure reported in a box owned
    // by `owner`) and every page shows the presets.
    virtual void presetsChanged(HWND owner) = 0;
    // The text of a job the hot key started, one password a line.
    virtual void hotKeyPasswordsMade(std::string_view jobText) = 0;

  protected:
    ~PasswordGeneratorPageHost() = default;
};

// The password generator page: passwords of characters or passphrases of words; length (or the
// word rules), count and the two duplicate options, which take effect
// the moment they change (the count in the page, the others in the settings); Generate, Generate
// and Copy, Copy and Clear; under the result box, the strength of the rules, following every
// change; and below the group box the presets: choosing one loads its rules, "Save as..." keeps
// the rules as a preset, "Delete" removes the chosen one.
class PasswordGeneratorPage : public GeneratorPage {
  public:
    static constexpr int kTemplate = IDD_PASSWORD_GENERATOR;
    static constexpr PageDescriptor kDescriptor{
        kPagePasswordGenerator, L"Password Generator", nullptr, NavigationTree::Tools, 3, {500, 430}};
    // The page edits `installation`'s settings and preferences; its settings.dat holds the rules the
    // preset "Default" loads.
    PasswordGeneratorPage(Installation& installation, PasswordGeneratorPageHost& host);

    // The "Generate and Copy" of the button and the tray menu.
    void generateAndCopy() { generate(true); }
    // The hot key's: the same, and its passwords are handed to the host as well.
    void generateForHotKey();

    // Shows the strength of the rules as the settings hold them now.
    void showStrength();
    // The preset box shows the presets and the active one; the boxes and the strength the rules.
    void refresh() override;
    void onGenerationFinished(std::string output) override;
    // Loads preset `name` into the rules and the count box; the tray's presets come here too.
    bool choosePreset(HWND owner, const std::string& name);

  protected:
    BOOL onInitDialog() override;
    bool onButtonClicked(int id) override;
    bool onCommand(int id, int code, HWND control) override;
    std::unique_ptr<GenerationWorker> makeJob() const override;
    void onDpiChanged(UINT oldDpi) override;
    void onValuesStored() override { showStrength(); }
    // The sets may have changed on the rules page while this page was out of view.
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void showPresets();
    // Shows the word rules or the length box and "Exclude duplicate characters", as the kind asks.
    void showKind();
    void showWordRules();
    void chooseKind(bool passphrases);
    void chooseWordListFile();
    // The words of the chosen list, read again when `fresh` (a job reads the file when it starts);
    // a list that cannot be used is reported and the built-in one stands in.
    std::shared_ptr<const WordList> words(bool fresh) const;
    PassphraseJobOptions passphraseOptions(bool freshWords) const;
    void choosePresetShown();
    void saveAsPreset();
    void deleteChosenPreset();

    const Installation& installation_;
    Preferences& preferences_;
    PasswordGeneratorPageHost& host_;
    GeneratorPageLook look_;
    bool hotKeyJob_ = false;
    // The words last read, and the choice they were read for.
    mutable std::shared_ptr<const WordList> words_;
    mutable WordListChoice wordsChoice_;
    bool showingWordRules_ = false;  // while the controls are written: their notifications are ours
};
