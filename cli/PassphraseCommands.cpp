/*
 * Generates passphrases for the command line and reports how strong the rules behind them are.
 * Both commands build their job with passphraseOptions, which layers the folder's settings and
 * preferences, then a named preset, then the typed options, so equal choices give equal rules. The
 * job then goes to the generator with a random source, to the strength calculation, or to both for
 * JSON. Trouble met on the way is collected by a CliPrompt, which is asked for it at the end to
 * settle the exit code.
 */
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/PresetCommands.h"
#include "cli/TextOutput.h"
#include "cli/TypedNames.h"
#include "core/PresetRules.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/PassphraseJob.h"
#include "core/engine/PassphraseStrength.h"
#include "core/engine/RandomSource.h"
#include "core/storage/WordListFile.h"

namespace {

constexpr const char* kPassphrasesAbout =
    "Print passphrases, one per line: words drawn independently and uniformly from a word list with\n"
    "the operating system's secure random generator. The word rules come from DIR/preferences.ini\n"
    "when it has them (the generator page's), else the defaults: 6 words of the EFF large word list\n"
    "joined by '-'. Options change them for this run only and nothing is written.";

// The passphrase job as the folder and the options ask for it; the exit code when it cannot be made.
struct PassphraseRequest {
    // Most members are references into the caller's parsed options, so a request must not outlive
    // them; both callers build it as a temporary for a single call.
    const std::filesystem::path& folder;
    const std::optional<std::string>& preset;
    const std::optional<std::int32_t>& count;
    bool noDuplicates;
    const WordRuleOptions& words;
};

// Returns nullopt on success and an exit code on failure, when `options` may be only partly filled
// and must not be used. Later steps overwrite earlier ones, so the order of the blocks is the
// precedence: folder, preset, typed options.
std::optional<int> passphraseOptions(const PassphraseRequest& given, CliPrompt& prompt, std::ostream& err,
                                     const CommandName& command, PassphraseJobOptions& options,
                                     FileSystemAccess& fileSystem) {
    auto loaded = loadFolderSettings(given.folder, prompt, fileSystem);
    if (!loaded) return kExitWarning;
    const auto preferences = loadFolderPreferences(given.folder, prompt, fileSystem);
    if (!preferences) return kExitWarning;
    // The folder's own rules and word list are the starting point and stay in force unless a
    // preset is applied over them.
    PassphraseChoice words{true, preferences->passphraseRules, preferences->wordList};
    std::int32_t count = 1;
    if (given.preset) {
        // A name the code page cannot hold gives no value; it then finds no preset and ends in the
        // "no preset named" error below.
        const std::optional<std::string> name = typedNameInCodePage(*given.preset);
        const GeneratorPreset* preset = name ? findPreset(preferences->presets, *name) : nullptr;
        // Tested before the missing-preset case, so "Default" is accepted without being looked for
        // among the stored presets.
        if (name && samePresetName(*name, kDefaultPresetName)) {
            // "Default": the page's own word rules.
        } else if (!preset) {
            return usageError(err, "no preset named '" + *given.preset + "' (see 'tokenwerk presets')",
                              command);
        } else if (!preset->passphrases) {
            return usageError(
                err, "the preset '" + *given.preset + "' makes passwords (see 'tokenwerk passwords')",
                command);
        } else {
            applyPreset(*preset, loaded->settings, count, &words);
        }
    }
    options.rules = words.rules;
    // A typed --count wins over the count left by the preset, and without either the run makes 1.
    options.count = given.count.value_or(count);
    // Read after the preset was applied to the settings. Either source can turn the exclusion on;
    // leaving the option out does not turn off what the settings ask for.
    options.excludeDuplicatePasswords = given.noDuplicates || loaded->settings.excludeDuplicatePasswords;
    const WordRuleOptions& typed = given.words;
    if (typed.words) options.rules.wordCount = *typed.words;
    if (typed.separator) {
        const std::optional<std::string> separator = typedNameInCodePage(*typed.separator);
        // The length is measured after conversion, so a character that takes several bytes as
        // typed still counts as one. An empty text has size 0 and passes, which means no
        // separator.
        if (!separator || separator->size() > 1)
            return usageError(err, "--separator takes one character of the code page, or '' for none",
                              command);
        options.rules.separator = *separator;
    }
    // The two flags can only switch a rule on; when absent, the value from the folder or preset
    // stays.
    if (typed.capitalize) options.rules.capitalize = true;
    if (typed.digit) options.rules.addDigit = true;
    if (typed.wordList) {
        WordListChoice choice;
        // A typed file replaces the folder's or preset's list, which is then not loaded at all. If
        // it cannot be used the run ends here and does not fall back to another list.
        if (!chooseWordListFile(*typed.wordList, choice, options.words, prompt)) return kExitWarning;
    } else {
        options.words = loadChosenWordList(words.list, prompt);
    }
    return std::nullopt;
}

// Bits rounded down to hundredths, so a lower bound is never printed above itself.
double hundredthsBelow(double bits) {
    // The small addend makes up for binary fractions: 0.29 * 100 comes out just under 29 and would
    // otherwise be floored to 0.28. A real remainder is still cut, so 77.548 gives 77.54.
    return std::floor(bits * 100 + 1e-7) / 100;
}

std::string hundredths(double bits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", hundredthsBelow(bits));
    return text;
}

// The word is chosen from the same rounded-down value that is printed, so number and word cannot
// disagree at a boundary between two words.
std::string strengthLine(double bits, bool exact) {
    return std::string(exact ? "" : "at least ") + hundredths(bits) + " bits (" +
           strengthWord(hundredthsBelow(bits)) + ")";
}

}  // namespace

// The option callbacks keep references to `words` and fill it during parsing, so it must outlive
// the parse of `command`.
void addWordRuleOptions(CLI::App& command, WordRuleOptions& words, const TypedArguments& typed) {
    addIntegerOption(command, "--words", words.words, kPassphraseWordsRange,
                     "words per passphrase, 1..64 (default 6)", typed);
    // An empty value is the one way to say "no separator", so it is not refused as a missing one.
    command
        .add_option_function<std::string>(
            "--separator", [&words](const std::string& text) { words.separator = text; },
            "one character between words, or '' for none (default '-')")
        ->type_name("C");
    addTextOption(
        command, "--word-list", [&words](const std::string& file) { words.wordList = file; }, "FILE",
        "draw from FILE: one word per line, UTF-8 or Windows-1252", typed);
    command.add_flag("--capitalize", words.capitalize, "the first letter of every word upper case");
    command.add_flag("--digit", words.digit, "one digit 0-9 before or after a word chosen at random");
}

void addPassphrasesCommand(CLI::App& tool, PassphrasesOptions& options, const TypedArguments& typed) {
    CLI::App* command =
        addCommand(tool, "passphrases", "generate passphrases of words drawn from a word list",
                   "Usage: tokenwerk passphrases [OPTION]...\n", kPassphrasesAbout);
    addFolderOption(*command, options.folder, "preferences.ini", typed);
    addTextOption(
        *command, "--preset", [&options](const std::string& name) { options.preset = name; }, "NAME",
        "the rules of word preset NAME of DIR/preferences.ini; the\noptions below change them", typed);
    addWordRuleOptions(*command, options.words, typed);
    addIntegerOption(*command, "-n,--count", options.count, kGenerationCountRange,
                     "number of passphrases, 1..99999 (default 1)", typed);
    command->add_flag("--exclude-duplicate-passwords", options.noDuplicates,
                      "never the same passphrase twice in a run");
    command->add_flag("--json", options.json,
                      "print {bits, exact, strength, passphrases}: the rules' strength\n(see 'tokenwerk "
                      "strength') and the passphrases as an array");
    command->add_flag("--yes", options.answerYes,
                      "answer Yes when duplicates cannot be avoided (default No)");
    addIntegerOption(*command, "--insecure-seed", options.insecureSeed, IntRange{0, 2147483647},
                     "FOR TESTING ONLY: draw from the predictable generator seeded\nwith N (0..2147483647); "
                     "never use it for real passphrases",
                     typed);
    // Kept with the options so that later refusals can name this command and show its usage.
    options.command = {"passphrases", usageOf(*command)};
}

// The folder and all options are settled before the first byte goes to `out`, so a refused run
// prints no passphrases and no half-written JSON.
int runPassphrasesCommand(const PassphrasesOptions& given, std::ostream& out, std::ostream& err,
                          FileSystemAccess& fileSystem) {
    if (const auto refused = refuseFolder(given.folder, err, given.command)) return *refused;
    CliPrompt prompt(err, given.answerYes);
    PassphraseJobOptions options;
    if (auto failed =
            passphraseOptions({given.folder, given.preset, given.count, given.noDuplicates, given.words},
                              prompt, err, given.command, options, fileSystem))
        return *failed;
    std::unique_ptr<IndexSource> source = std::make_unique<SecureRandom>();
    // Tests whether a seed was given, not its value, so seed 0 also selects the predictable
    // generator.
    if (given.insecureSeed) {
        auto exact = std::make_unique<RandomSource>();
        exact->seed(*given.insecureSeed);
        source = std::move(exact);
    }
    if (given.json) {
        const RuleStrength strength = passphraseStrength(options);
        // The object is written in pieces around the job: strength first, then the array the job
        // fills, then the closing brackets. The numbers are unquoted, as in
        // {"bits":77.54,"exact":true, and so on.
        out << "{\"bits\":" << hundredths(strength.bits)
            << ",\"exact\":" << (strength.exact ? "true" : "false") << ",\"strength\":\""
            << strengthWord(hundredthsBelow(strength.bits)) << "\",";
        // This key appears only when the strength calculation gives a separate figure for a run,
        // so readers of the JSON must treat it as optional.
        if (strength.perPasswordOfRun)
            out << "\"runBitsPerPassword\":" << hundredths(strength.runBitsPerPassword) << ',';
        out << "\"passphrases\":[";
        runPassphraseJob(options, *source, prompt, jobJsonOutput(out));
        out << "]}\n";
    } else {
        runPassphraseJob(options, *source, prompt, jobLinesOutput(out));
    }
    out.flush();
    // Trouble reported through the prompt need not have stopped the output, but it still changes
    // the exit code.
    return prompt.troubled() ? kExitWarning : kExitOk;
}

// True when a word option was typed or the named preset makes passphrases. An unreadable
// preferences file or an unknown name gives false.
bool asksForWordStrength(const StrengthOptions& given) {
    if (given.words.given()) return true;
    if (!given.rules.preset) return false;
    // Quietly: the command itself reports what is wrong with the folder.
    std::ostringstream ignored;
    CliPrompt quiet(ignored, false);
    const auto preferences = loadFolderPreferences(given.folder, quiet);
    const std::optional<std::string> name = typedNameInCodePage(*given.rules.preset);
    const GeneratorPreset* found = preferences && name ? findPreset(preferences->presets, *name) : nullptr;
    return found && found->passphrases;
}

// Draws nothing: it builds the job as the passphrases command would and only measures it. The
// count and the duplicate exclusion are passed along too, since they belong to the figure for a
// run.
int runPassphraseStrengthCommand(const StrengthOptions& given, std::ostream& out, std::ostream& err,
                                 FileSystemAccess& fileSystem) {
    const PasswordRuleOptions& rules = given.rules;
    // Options that only shape passwords are refused before the folder is read, rather than
    // silently ignored.
    if (rules.length || !rules.useSets.empty() || rules.noDuplicateCharacters)
        return usageError(err,
                          "--length, --use-set and --exclude-duplicate-characters make no passphrase rule",
                          given.command);
    CliPrompt prompt(err, false);
    PassphraseJobOptions options;
    if (auto failed = passphraseOptions(
            {given.folder, rules.preset, rules.count, rules.noDuplicatePasswords, given.words}, prompt, err,
            given.command, options, fileSystem))
        return *failed;
    const RuleStrength strength = passphraseStrength(options);
    out << strengthLine(strength.bits, strength.exact) << '\n';
    // The figure for a run is passed as not exact, so it is printed with "at least".
    if (strength.perPasswordOfRun)
        out << "per passphrase of a run of " << options.count
            << " without duplicates: " << strengthLine(strength.runBitsPerPassword, false) << '\n';
    out.flush();
    return prompt.troubled() ? kExitWarning : kExitOk;
}
