#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/PresetCommands.h"
#include "cli/TextOutput.h"
#include "core/PresetRules.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/PassphraseJob.h"
#include "core/engine/PassphraseStrength.h"
#include "core/engine/RandomSource.h"
#include "core/storage/WordListFile.h"

namespace {

constexpr const char* kPassphrasesHelp =
    "Usage: tokenwerk passphrases [OPTION]...\n"
    "Print passphrases, one per line: words drawn independently and uniformly from a word list with\n"
    "the operating system's secure random generator. The word rules come from DIR/preferences.ini\n"
    "when it has them (the generator page's), else the defaults: 6 words of the EFF large word list\n"
    "joined by '-'. Options change them for this run only and nothing is written.\n"
    "\n"
    "  --folder DIR                   folder holding preferences.ini (default: current folder)\n"
    "  --preset NAME                  the rules of word preset NAME of DIR/preferences.ini; the\n"
    "                                 options below change them\n"
    "  --words N                      words per passphrase, 1..64 (default 6)\n"
    "  --separator C                  one character between words, or '' for none (default '-')\n"
    "  --capitalize                   the first letter of every word upper case\n"
    "  --digit                        one digit 0-9 before or after a word chosen at random\n"
    "  --word-list FILE               draw from FILE: one word per line, UTF-8 or Windows-1252\n"
    "  --count N                      number of passphrases, 1..99999 (default 1)\n"
    "  --exclude-duplicate-passwords  never print the same passphrase twice\n"
    "  --json                         print {bits, exact, strength, passphrases}: the rules' strength\n"
    "                                 (see 'tokenwerk strength') and the passphrases as an array\n"
    "  --yes                          answer Yes when duplicates cannot be avoided (default No)\n"
    "  --insecure-seed S              FOR TESTING ONLY: draw from the predictable generator seeded\n"
    "                                 with S (0..2147483647); never use it for real passphrases\n"
    "  -h, --help                     show this help\n";

constexpr const char* kWordStrengthHelp =
    "Usage: tokenwerk strength --words N [OPTION]...\n"
    "With any of the word options, or a word preset, print the strength of the passphrase rules:\n"
    "the entropy in bits of one passphrase, k log2 N for k words of a list of N, and what the digit\n"
    "adds. Where words can run together, hold the separator or a digit, it is a proven lower\n"
    "bound, shown as \"at least\". The options are those of 'tokenwerk passphrases' (without\n"
    "--json, --yes, --insecure-seed).\n";

// The options that change the word rules for one run.
struct WordRuleOptions {
    std::optional<std::int32_t> words, count;
    std::optional<std::string> separator, wordList, preset;
    bool capitalize = false, digit = false, noDuplicates = false;

    bool take(const std::string& option, ArgumentCursor& args) {
        if (option == "--words") {
            if (auto n = args.integer(option, kPassphraseWordsRange)) words = static_cast<std::int32_t>(*n);
        } else if (option == "--count") {
            if (auto n = args.integer(option, kGenerationCountRange)) count = static_cast<std::int32_t>(*n);
        } else if (option == "--separator") {
            if (auto text = args.value(option)) {
                const std::optional<std::string> separator = windows1252FromUtf8(*text);
                if (!separator || separator->size() > 1)
                    args.fail("--separator takes one character of Windows-1252, or '' for none");
                else
                    this->separator = *separator;
            }
        } else if (option == "--word-list") {
            wordList = args.value(option);
        } else if (option == "--preset") {
            preset = args.value(option);
        } else if (option == "--capitalize") {
            capitalize = true;
        } else if (option == "--digit") {
            digit = true;
        } else if (option == "--exclude-duplicate-passwords") {
            noDuplicates = true;
        } else {
            return false;
        }
        return true;
    }
};

bool isWordRuleOption(const std::string& option) {
    return option == "--words" || option == "--separator" || option == "--capitalize" ||
           option == "--digit" || option == "--word-list";
}

// The passphrase job as the folder and the options ask for it; the exit code when it cannot be made.
std::optional<int> passphraseOptions(const std::filesystem::path& folder, const WordRuleOptions& given,
                                     CliPrompt& prompt, std::ostream& err, const char* command,
                                     PassphraseJobOptions& options) {
    auto loaded = loadFolderSettings(folder, prompt);
    if (!loaded) return kExitWarning;
    const auto preferences = loadFolderPreferences(folder, prompt);
    if (!preferences) return kExitWarning;
    PassphraseChoice words{true, preferences->passphraseRules, preferences->wordList};
    std::int32_t count = 1;
    if (given.preset && !samePresetName(*given.preset, kDefaultPresetName)) {
        const GeneratorPreset* preset = findPreset(preferences->presets, *given.preset);
        if (!preset)
            return usageError(err, "no preset named '" + *given.preset + "' (see 'tokenwerk presets')",
                              command);
        if (!preset->passphrases)
            return usageError(
                err, "the preset '" + *given.preset + "' makes passwords (see 'tokenwerk passwords')",
                command);
        applyPreset(*preset, loaded->settings, count, &words);
    }
    options.rules = words.rules;
    options.count = given.count.value_or(count);
    options.excludeDuplicatePasswords = given.noDuplicates || loaded->settings.excludeDuplicatePasswords;
    if (given.words) options.rules.wordCount = *given.words;
    if (given.separator) options.rules.separator = *given.separator;
    if (given.capitalize) options.rules.capitalize = true;
    if (given.digit) options.rules.addDigit = true;
    if (given.wordList) {
        WordListChoice choice;
        if (!chooseWordListFile(*given.wordList, choice, options.words, prompt)) return kExitWarning;
    } else {
        options.words = loadChosenWordList(words.list, prompt);
    }
    return std::nullopt;
}

// Bits rounded down to hundredths, so a lower bound is never printed above itself.
double hundredthsBelow(double bits) {
    return std::floor(bits * 100 + 1e-7) / 100;
}

std::string hundredths(double bits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", hundredthsBelow(bits));
    return text;
}

std::string strengthLine(double bits, bool exact) {
    return std::string(exact ? "" : "at least ") + hundredths(bits) + " bits (" +
           strengthWord(hundredthsBelow(bits)) + ")";
}

}  // namespace

bool asksForWordStrength(const std::vector<std::string>& args) {
    std::filesystem::path folder = ".";
    std::optional<std::string> preset;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (isWordRuleOption(args[i])) return true;
        if (i + 1 < args.size() && args[i] == "--folder") folder = args[i + 1];
        if (i + 1 < args.size() && args[i] == "--preset") preset = args[i + 1];
    }
    if (!preset) return false;
    // Quietly: the command itself reports what is wrong with the folder.
    std::ostringstream ignored;
    CliPrompt quiet(ignored, false);
    const auto preferences = loadFolderPreferences(folder, quiet);
    const GeneratorPreset* found = preferences ? findPreset(preferences->presets, *preset) : nullptr;
    return found && found->passphrases;
}

int runPassphrasesCommand(ArgumentCursor args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder = ".";
    WordRuleOptions rules;
    bool json = false, answerYes = false;
    std::optional<std::int32_t> insecureSeed;
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kPassphrasesHelp;
            return kExitOk;
        }
        if (rules.take(option, args)) continue;
        if (option == "--folder") {
            if (auto dir = args.value(option)) folder = *dir;
        } else if (option == "--json") {
            json = true;
        } else if (option == "--yes") {
            answerYes = true;
        } else if (option == "--insecure-seed") {
            if (auto seed = args.integer(option, 0, 2147483647))
                insecureSeed = static_cast<std::int32_t>(*seed);
        } else {
            args.fail("unknown option '" + option + "'");
        }
    }
    if (!args.error().empty()) return usageError(err, args.error(), "passphrases");
    if (const auto refused = refuseFolder(folder, err, "passphrases")) return *refused;

    CliPrompt prompt(err, answerYes);
    PassphraseJobOptions options;
    if (auto failed = passphraseOptions(folder, rules, prompt, err, "passphrases", options)) return *failed;
    std::unique_ptr<IndexSource> source = std::make_unique<SecureRandom>();
    if (insecureSeed) {
        auto exact = std::make_unique<RandomSource>();
        exact->seed(*insecureSeed);
        source = std::move(exact);
    }
    if (json) {
        const RuleStrength strength = passphraseStrength(options);
        out << "{\"bits\":" << hundredths(strength.bits)
            << ",\"exact\":" << (strength.exact ? "true" : "false") << ",\"strength\":\""
            << strengthWord(hundredthsBelow(strength.bits)) << "\",";
        if (strength.perPasswordOfRun)
            out << "\"runBitsPerPassword\":" << hundredths(strength.runBitsPerPassword) << ',';
        out << "\"passphrases\":[";
        runPassphraseJob(options, *source, prompt, jobJsonOutput(out));
        out << "]}\n";
    } else {
        runPassphraseJob(options, *source, prompt, jobLinesOutput(out));
    }
    out.flush();
    return prompt.troubled() ? kExitWarning : kExitOk;
}

int runPassphraseStrengthCommand(ArgumentCursor args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder = ".";
    WordRuleOptions rules;
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kWordStrengthHelp;
            return kExitOk;
        }
        if (rules.take(option, args)) continue;
        if (option == "--folder") {
            if (auto dir = args.value(option)) folder = *dir;
        } else {
            args.fail("unknown option '" + option + "' for word rules");
        }
    }
    if (!args.error().empty()) return usageError(err, args.error(), "strength");
    if (const auto refused = refuseFolder(folder, err, "strength")) return *refused;
    CliPrompt prompt(err, false);
    PassphraseJobOptions options;
    if (auto failed = passphraseOptions(folder, rules, prompt, err, "strength", options)) return *failed;
    const RuleStrength strength = passphraseStrength(options);
    out << strengthLine(strength.bits, strength.exact) << '\n';
    if (strength.perPasswordOfRun)
        out << "per passphrase of a run of " << options.count
            << " without duplicates: " << strengthLine(strength.runBitsPerPassword, false) << '\n';
    out.flush();
    return prompt.troubled() ? kExitWarning : kExitOk;
}
