/*
 * Declares and runs the commands that generate passwords and numbers and that measure the strength
 * of password rules. An add function binds the command's options to an options struct, which the
 * matching run function receives once the line is parsed. A run refuses a bad folder first, loads
 * the folder's settings into a copy of its own, lays the options over it and passes the outcome to
 * the job or the strength calculation. Results go to `out`; messages go through a CliPrompt to
 * `err`, and what it recorded decides between exit codes 0 and 1.
 */
#include "cli/CliCommands.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/PresetCommands.h"
#include "cli/TextOutput.h"
#include "cli/TypedNames.h"
#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/RandomSource.h"
#include "core/engine/RuleStrength.h"

namespace {

// CommandHelp prints this text as it stands after the usage lines, so the line breaks are part of
// it.
constexpr const char* kPasswordsAbout =
    "Print passwords, one per line, drawn from the operating system's secure random generator.\n"
    "Settings and character sets come from DIR/settings.dat when it exists, else the defaults;\n"
    "options change them for this run only and nothing is written.";

// The limits 64, 80 and 128 are only text here, while strengthWord chooses the word that is
// printed; the two have to agree.
constexpr const char* kStrengthAbout =
    "Print the strength of the password rules: the entropy in bits of one password the generator\n"
    "makes under them, counted from the rules, never from a password's look. Where it cannot be\n"
    "computed exactly it is a proven lower bound, shown as \"at least\". Below 64 bits is weak,\n"
    "below 80 fair, below 128 strong, from 128 very strong. With --exclude-duplicate-passwords and\n"
    "a count above 1, a second line gives each password's share of the whole run.\n"
    "Settings and character sets come from DIR/settings.dat when it exists, else the defaults.\n"
    "With a word option or a word preset it is the strength of the passphrase rules instead:\n"
    "k log2 N for k words of a list of N, and what the digit adds.";

constexpr const char* kNumbersAbout =
    "Print random numbers, one per line, drawn from the operating system's secure random generator.\n"
    "Settings come from DIR/settings.dat when it exists, else the defaults; nothing is written.";

// The options passwords and strength share: what changes the rules of one run.
void addPasswordRuleOptions(CLI::App& command, PasswordRuleOptions& rules, const std::string& countMeaning,
                            const TypedArguments& typed) {
    addTextOption(
        command, "--preset", [&rules](const std::string& name) { rules.preset = name; }, "NAME",
        "the rules of preset NAME of DIR/preferences.ini; the options\nbelow change them", typed);
    // The limits in the help texts are typed by hand next to the range constants that are
    // enforced, so a changed constant needs its text changed too.
    addIntegerOption(command, "-n,--count", rules.count, kGenerationCountRange,
                     countMeaning + ", 1..99999 (default 1)", typed);
    addIntegerOption(command, "-l,--length", rules.length, kPasswordLengthRange,
                     "characters per password, 1..1024", typed);
    // TakeAll replaces the default by which only the last of a repeated option counts. With
    // trigger_on_parse the lambda runs for each --use-set as it is read, so one entry is added per
    // use, in the order typed.
    addTextOption(
        command, "--use-set", [&rules](const std::string& set) { rules.useSets.push_back(set); },
        "NAME[:MIN]",
        "use only the named character sets (repeat it for more), MIN\n(0..10) replacing the set's minimum; "
        "the built-in sets\nalso answer to upper, lower, digits and special",
        typed)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->trigger_on_parse();
    command.add_flag("--exclude-duplicate-passwords", rules.noDuplicatePasswords,
                     "never the same password twice in a run");
    command.add_flag("--exclude-duplicate-characters", rules.noDuplicateCharacters,
                     "no character equal to a neighbour already placed");
}

void addInsecureSeedOption(CLI::App& command, std::optional<std::int32_t>& seed, const std::string& what,
                           const TypedArguments& typed) {
    // 0 is a valid seed: makeSource looks at whether the optional holds a value, not at the value.
    addIntegerOption(command, "--insecure-seed", seed, IntRange{0, 2147483647},
                     "FOR TESTING ONLY: draw from the predictable generator seeded\nwith N (0..2147483647); "
                     "never use it for real " +
                         what,
                     typed);
}

void applyRuleOptions(const PasswordRuleOptions& rules, SavedSettings& settings,
                      std::int32_t& passwordCount) {
    // An option that was not given leaves the loaded or preset value alone. The two flags can only
    // switch a rule on, so an exclusion saved in the settings stays in force without them.
    if (rules.count) passwordCount = *rules.count;
    if (rules.length) settings.passwordLength = *rules.length;
    if (rules.noDuplicatePasswords) settings.excludeDuplicatePasswords = true;
    if (rules.noDuplicateCharacters) settings.excludeDuplicateCharacters = true;
}

// The rules of the preset named with --preset, then the other options; the exit code when they
// cannot be used.
std::optional<int> applyRules(const PasswordRuleOptions& rules, const std::filesystem::path& folder,
                              SavedSettings& settings, std::int32_t& passwordCount, CliPrompt& prompt,
                              std::ostream& err, const CommandName& command) {
    // The preset has to come first because it writes to the same settings and count as the
    // options: with --preset and --length 12 the length ends as 12, whatever the preset says.
    if (rules.preset) {
        std::string problem;
        // Text in `problem` is treated as a wrong argument, with the usage and exit code 2; a
        // failure that leaves it empty exits with 1 and adds no message here.
        if (!applyFolderPreset(folder, *rules.preset, settings, passwordCount, prompt, problem))
            return problem.empty() ? kExitWarning : usageError(err, problem, command);
    }
    if (const auto problem = useOnlyNamedSets(rules.useSets, settings))
        return usageError(err, *problem, command);
    applyRuleOptions(rules, settings, passwordCount);
    return std::nullopt;
}

// Bits rounded down to hundredths, so a lower bound is never printed above itself (a sum of
// logarithms may land a hair below the figure it stands for).
double hundredthsBelow(double bits) {
    // The small addend works on hundredths: 52.4399999999 becomes 5243.99999999, passes 5244 with
    // it and gives 52.44, while 52.449 becomes 5244.9 and is still cut to 52.44.
    return std::floor(bits * 100 + 1e-7) / 100;
}

std::string hundredths(double bits) {
    char text[32];
    // The value is cut before it is formatted because "%.2f" alone rounds to the nearest: 79.999
    // would print as 80.00 instead of 79.99.
    std::snprintf(text, sizeof text, "%.2f", hundredthsBelow(bits));
    return text;
}

std::string strengthLine(double bits, bool exact) {
    // The word is chosen from the same cut figure that is printed, so the two cannot disagree:
    // 63.9999999999 prints as 64.00 and is also rated as 64.00.
    return std::string(exact ? "" : "at least ") + hundredths(bits) + " bits (" +
           strengthWord(hundredthsBelow(bits)) + ")";
}

std::unique_ptr<IndexSource> makeSource(const std::optional<std::int32_t>& insecureSeed) {
    // Without a seed the draws come from SecureRandom. The predictable generator is made only on
    // request and is seeded before the caller gets it.
    if (!insecureSeed) return std::make_unique<SecureRandom>();
    auto exact = std::make_unique<RandomSource>();
    exact->seed(*insecureSeed);
    return exact;
}

// The job's lines were printed as they were made; a failed write is reported by the caller.
int finishJob(const CliPrompt& prompt, std::ostream& out) {
    // Without the flush a write error could still be hidden in the buffer when the caller looks at
    // the stream.
    out.flush();
    // A warning or a question answered No gives 1 even if lines were printed; a question answered
    // Yes does not count as trouble.
    return prompt.troubled() ? kExitWarning : kExitOk;
}

}  // namespace

void addPasswordsCommand(CLI::App& tool, PasswordsOptions& options, const TypedArguments& typed) {
    CLI::App* command = addCommand(tool, "passwords", "generate passwords from the selected character sets",
                                   "Usage: tokenwerk passwords [OPTION]...\n", kPasswordsAbout);
    addFolderOption(*command, options.folder, "settings.dat", typed);
    addPasswordRuleOptions(*command, options.rules, "number of passwords", typed);
    command->add_flag(
        "--json", options.json,
        "print {bits, exact, strength, passwords}: the rules' strength\n(see 'tokenwerk strength') "
        "and the passwords as an array");
    command->add_flag("--yes", options.answerYes,
                      "answer Yes when duplicates cannot be avoided (default No)");
    addInsecureSeedOption(*command, options.insecureSeed, "passwords", typed);
    // The run no longer sees the CLI::App, so the name and usage its errors need are stored here.
    // The path must match the name given to addCommand above.
    options.command = {"passwords", usageOf(*command)};
}

int runPasswordsCommand(const PasswordsOptions& given, std::ostream& out, std::ostream& err,
                        FileSystemAccess& fileSystem) {
    if (const auto refused = refuseFolder(given.folder, err, given.command)) return *refused;

    CliPrompt prompt(err, given.answerYes);
    auto loaded = loadFolderSettings(given.folder, prompt, fileSystem);
    if (!loaded) return kExitWarning;
    // Refers to the copy loaded for this run; the changes below are made to it and are not written
    // back.
    SavedSettings& settings = loaded->settings;
    // The count when neither the preset nor --count sets another.
    std::int32_t count = 1;
    if (auto failed = applyRules(given.rules, given.folder, settings, count, prompt, err, given.command))
        return *failed;

    // Taken from the settings only after the rules were applied; a later change to `settings`
    // would not be certain to reach the job.
    const PasswordJobOptions options = passwordJobOptions(settings, count);
    auto source = makeSource(given.insecureSeed);
    if (!given.json) {
        runPasswordJob(options, *source, prompt, jobLinesConverted(out));
        return finishJob(prompt, out);
    }
    // The object is written piece by piece around the job. Its closing brackets follow whatever
    // the job produced, so it is closed even after a declined question.
    out << '{';
    // Rules that cannot generate have no strength to show, so these fields are left out, but the
    // job still runs. Each field ends with its own comma because "passwords" always follows.
    if (const RuleStrength strength = ruleStrength(options); strength.generates()) {
        out << "\"bits\":" << hundredths(strength.bits)
            << ",\"exact\":" << (strength.exact ? "true" : "false") << ",\"strength\":\""
            << strengthWord(hundredthsBelow(strength.bits)) << "\",";
        if (strength.perPasswordOfRun)
            out << "\"runBitsPerPassword\":" << hundredths(strength.runBitsPerPassword) << ',';
    }
    out << "\"passwords\":[";
    runPasswordJob(options, *source, prompt, jobJsonConverted(out));
    out << "]}\n";
    return finishJob(prompt, out);
}

void addStrengthCommand(CLI::App& tool, StrengthOptions& options, const TypedArguments& typed) {
    CLI::App* command =
        addCommand(tool, "strength", "print the strength in bits of the password or passphrase rules",
                   "Usage: tokenwerk strength [OPTION]...\n", kStrengthAbout);
    addFolderOption(*command, options.folder, "settings.dat", typed);
    addPasswordRuleOptions(*command, options.rules, "number of passwords in a run", typed);
    addWordRuleOptions(*command, options.words, typed);
    // Both password and word options were added above, so this one usage stands for either kind of
    // strength.
    options.command = {"strength", usageOf(*command)};
}

int runStrengthCommand(const StrengthOptions& given, std::ostream& out, std::ostream& err,
                       FileSystemAccess& fileSystem) {
    if (const auto refused = refuseFolder(given.folder, err, given.command)) return *refused;
    // Decided after the folder check, which both kinds need, and before any password rules are
    // loaded or applied.
    if (asksForWordStrength(given)) return runPassphraseStrengthCommand(given, out, err, fileSystem);

    // This command has no --yes, so a question would be answered No.
    CliPrompt prompt(err, false);
    auto loaded = loadFolderSettings(given.folder, prompt, fileSystem);
    if (!loaded) return kExitWarning;
    std::int32_t count = 1;
    if (auto failed =
            applyRules(given.rules, given.folder, loaded->settings, count, prompt, err, given.command))
        return *failed;
    // The count is not used to generate anything here; it goes into the options for the figures
    // about a whole run.
    const PasswordJobOptions options = passwordJobOptions(loaded->settings, count);
    const RuleStrength strength = ruleStrength(options);
    // With rules that cannot generate, the reason goes to `err`, `out` stays empty and the exit
    // code is 1.
    if (!strength.generates()) {
        prompt.report(Severity::warning, strength.warning);
        return kExitWarning;
    }
    out << strengthLine(strength.bits, strength.exact) << '\n';
    // The share per password is passed as not exact, so this line always reads "at least", even
    // when the line above is exact.
    if (strength.perPasswordOfRun)
        out << "per password of a run of " << options.passwordCount
            << " without duplicates: " << strengthLine(strength.runBitsPerPassword, false) << '\n';
    // A preset whose sets changed was reported: the figure is for what was left, as passwords says.
    return prompt.troubled() ? kExitWarning : kExitOk;
}

void addNumbersCommand(CLI::App& tool, NumbersOptions& options, const TypedArguments& typed) {
    CLI::App* command =
        addCommand(tool, "numbers", "generate random numbers in a range or of a given length",
                   "Usage: tokenwerk numbers (--range LOW HIGH | --digits N) [OPTION]...\n", kNumbersAbout);
    addFolderOption(*command, options.folder, "settings.dat", typed);
    // The ends are kept as text so that the callback below can check them with the same messages
    // as the other integer options. Exactly two values are taken, and no further arguments after
    // them.
    command->add_option("--range", options.range, "numbers from LOW (0..2147483645) to HIGH (1..2147483646)")
        ->type_name("LOW HIGH")
        ->expected(2)
        ->allow_extra_args(false);
    addIntegerOption(*command, "--digits", options.digits, kNumberDigitsRange,
                     "numbers of exactly N digits (1..1024), no leading zero", typed);
    addIntegerOption(*command, "-n,--count", options.count, kGenerationCountRange,
                     "number of numbers, 1..99999 (default 1)", typed);
    command->add_flag("--exclude-duplicate-numbers", options.noDuplicateNumbers,
                      "never the same number twice");
    command->add_flag("--exclude-duplicate-digits", options.noDuplicateDigits,
                      "no digit equal to the digit before it (with --digits)");
    command->add_flag("--yes", options.answerYes,
                      "answer Yes when duplicates cannot be avoided (default No)");
    addInsecureSeedOption(*command, options.insecureSeed, "numbers", typed);
    // The range is checked as one: its two ends, then their order.
    command->callback([&options, &typed] {
        // CLI11 calls this once the command's options have been read, so --range and --digits can
        // be compared whatever their order on the line. An exception thrown here makes the parse
        // fail.
        if (!options.range.empty()) {
            // addIntegerOption and addTextOption make this check for their own options; --range is
            // added directly and needs it here.
            for (const std::string& end : options.range) refuseOptionAsValue("--range", end, typed);
            // Must come before the two elements are read by index.
            if (options.range.size() != 2) throw CLI::ValidationError("--range", "give LOW and HIGH");
            options.low = integerWithin("--range", options.range[0], kLowerLimitRange);
            options.high = integerWithin("--range", options.range[1], kUpperLimitRange);
            // Equal ends are refused as well: 5 5 fails, 5 6 passes.
            if (*options.low >= *options.high)
                throw CLI::ValidationError(
                    "--range", "LOW " + options.range[0] + " is not below HIGH " + options.range[1]);
        }
        // The two sides are equal when both options or neither was given. `low` and `high` are set
        // together, so testing `low` is enough.
        if (options.low.has_value() == options.digits.has_value())
            throw CLI::ValidationError("give exactly one of --range LOW HIGH and --digits N");
    });
    options.command = {"numbers", usageOf(*command)};
}

int runNumbersCommand(const NumbersOptions& given, std::ostream& out, std::ostream& err,
                      FileSystemAccess& fileSystem) {
    if (const auto refused = refuseFolder(given.folder, err, given.command)) return *refused;

    CliPrompt prompt(err, given.answerYes);
    auto loaded = loadFolderSettings(given.folder, prompt, fileSystem);
    if (!loaded) return kExitWarning;
    SavedSettings& settings = loaded->settings;
    // Relies on the parse callback: a set `low` means that `high` is set too, and without `low`
    // there is a value in `digits`. Options filled in any other way must keep to this, since
    // neither is checked before it is read.
    if (given.low) {
        settings.lowerLimit = *given.low;
        settings.upperLimit = *given.high;
    } else {
        settings.numberDigits = *given.digits;
    }
    // As with passwords, the flags only add a restriction to what the settings hold.
    if (given.noDuplicateNumbers) settings.excludeDuplicateNumbers = true;
    if (given.noDuplicateDigits) settings.excludeDuplicateDigits = true;

    auto source = makeSource(given.insecureSeed);
    // The count comes from the command line or is 1, not from the settings. The last argument
    // tells the job options whether a range was given rather than a number of digits.
    runNumberJob(numberJobOptions(settings, given.count.value_or(1), given.low.has_value()), *source, prompt,
                 jobLinesConverted(out));
    return finishJob(prompt, out);
}
