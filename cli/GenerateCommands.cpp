#include "cli/CliCommands.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/PresetCommands.h"
#include "cli/TextOutput.h"
#include "core/JobOptions.h"
#include "core/engine/GeneratorLimits.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/engine/RandomSource.h"
#include "core/engine/RuleStrength.h"

namespace {

constexpr const char* kPasswordsHelp =
    "Usage: tokenwerk passwords [OPTION]...\n"
    "Print passwords, one per line, drawn from the operating system's secure random generator.\n"
    "Settings and character sets come from DIR/settings.dat when it exists, else the defaults;\n"
    "options change them for this run only and nothing is written.\n"
    "\n"
    "  --folder DIR                   folder holding settings.dat (default: current folder)\n"
    "  --preset NAME                  the rules of preset NAME of DIR/preferences.ini; the options\n"
    "                                 below change them\n"
    "  --count N                      number of passwords, 1..99999 (default 1)\n"
    "  --length N                     characters per password, 1..1024\n"
    "  --exclude-duplicate-passwords  never print the same password twice\n"
    "  --exclude-duplicate-characters no character equal to a neighbour already placed\n"
    "  --json                         print {bits, exact, strength, passwords}: the rules' strength\n"
    "                                 (see 'tokenwerk strength') and the passwords as an array\n"
    "  --yes                          answer Yes when duplicates cannot be avoided (default No)\n"
    "  --insecure-seed S              FOR TESTING ONLY: draw from the predictable generator seeded\n"
    "                                 with S (0..2147483647); never use it for real passwords\n"
    "  -h, --help                     show this help\n";

constexpr const char* kStrengthHelp =
    "Usage: tokenwerk strength [OPTION]...\n"
    "Print the strength of the password rules: the entropy in bits of one password the generator\n"
    "makes under them, counted from the rules, never from a password's look. Where it cannot be\n"
    "computed exactly it is a proven lower bound, shown as \"at least\". Below 64 bits is weak,\n"
    "below 80 fair, below 128 strong, from 128 very strong. With --exclude-duplicate-passwords and\n"
    "a count above 1, a second line gives each password's share of the whole run.\n"
    "Settings and character sets come from DIR/settings.dat when it exists, else the defaults.\n"
    "\n"
    "  --folder DIR                   folder holding settings.dat (default: current folder)\n"
    "  --preset NAME                  the rules of preset NAME of DIR/preferences.ini; the options\n"
    "                                 below change them\n"
    "  --count N                      number of passwords in a run, 1..99999 (default 1)\n"
    "  --length N                     characters per password, 1..1024\n"
    "  --exclude-duplicate-passwords  a run never holds the same password twice\n"
    "  --exclude-duplicate-characters no character equal to a neighbour already placed\n"
    "  -h, --help                     show this help\n";

constexpr const char* kNumbersHelp =
    "Usage: tokenwerk numbers (--range LOW HIGH | --digits N) [OPTION]...\n"
    "Print random numbers, one per line, drawn from the operating system's secure random generator.\n"
    "Settings come from DIR/settings.dat when it exists, else the defaults; nothing is written.\n"
    "\n"
    "  --folder DIR                  folder holding settings.dat (default: current folder)\n"
    "  --range LOW HIGH              numbers from LOW (0..2147483645) to HIGH (1..2147483646)\n"
    "  --digits N                    numbers of exactly N digits (1..1024), no leading zero\n"
    "  --count N                     number of numbers, 1..99999 (default 1)\n"
    "  --exclude-duplicate-numbers   never print the same number twice\n"
    "  --exclude-duplicate-digits    no digit equal to the digit before it (with --digits)\n"
    "  --yes                         answer Yes when duplicates cannot be avoided (default No)\n"
    "  --insecure-seed S             FOR TESTING ONLY: draw from the predictable generator seeded\n"
    "                                with S (0..2147483647); never use it for real numbers\n"
    "  -h, --help                    show this help\n";

struct CommonOptions {
    std::filesystem::path folder = ".";
    bool answerYes = false;
    std::optional<std::int32_t> insecureSeed;
};

// Options every generating command accepts; true when `option` was one of them.
bool takeCommonOption(const std::string& option, ArgumentCursor& args, CommonOptions& common) {
    if (option == "--folder") {
        if (auto dir = args.value(option)) common.folder = *dir;
    } else if (option == "--yes") {
        common.answerYes = true;
    } else if (option == "--insecure-seed") {
        if (auto seed = args.integer(option, 0, 2147483647))
            common.insecureSeed = static_cast<std::int32_t>(*seed);
    } else {
        return false;
    }
    return true;
}

// The options that change the password rules for one run.
struct PasswordRuleOptions {
    std::optional<std::int32_t> count, length;
    bool noDuplicatePasswords = false, noDuplicateCharacters = false;

    // True when `option` was one of them.
    bool take(const std::string& option, ArgumentCursor& args) {
        if (option == "--count") {
            if (auto n = args.integer(option, kGenerationCountRange)) count = static_cast<std::int32_t>(*n);
        } else if (option == "--length") {
            if (auto n = args.integer(option, kPasswordLengthRange)) length = static_cast<std::int32_t>(*n);
        } else if (option == "--exclude-duplicate-passwords") {
            noDuplicatePasswords = true;
        } else if (option == "--exclude-duplicate-characters") {
            noDuplicateCharacters = true;
        } else {
            return false;
        }
        return true;
    }

    void applyTo(SavedSettings& settings, std::int32_t& passwordCount) const {
        if (count) passwordCount = *count;
        if (length) settings.passwordLength = *length;
        if (noDuplicatePasswords) settings.excludeDuplicatePasswords = true;
        if (noDuplicateCharacters) settings.excludeDuplicateCharacters = true;
    }
};

// The rules of the preset named with --preset, if any; the exit code when it cannot be used.
std::optional<int> applyPresetOption(const std::optional<std::string>& preset,
                                     const std::filesystem::path& folder, SavedSettings& settings,
                                     std::int32_t& passwordCount, CliPrompt& prompt, std::ostream& err,
                                     const char* command) {
    if (!preset) return std::nullopt;
    std::string problem;
    if (applyFolderPreset(folder, *preset, settings, passwordCount, prompt, problem)) return std::nullopt;
    return problem.empty() ? kExitWarning : usageError(err, problem, command);
}

// Bits rounded down to hundredths, so a lower bound is never printed above itself (a sum of
// logarithms may land a hair below the figure it stands for).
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

std::unique_ptr<IndexSource> makeSource(const CommonOptions& common) {
    if (!common.insecureSeed) return std::make_unique<SecureRandom>();
    auto exact = std::make_unique<RandomSource>();
    exact->seed(*common.insecureSeed);
    return exact;
}

// The job's lines were printed as they were made; a failed write is reported by the caller.
int finishJob(const CliPrompt& prompt, std::ostream& out) {
    out.flush();
    return prompt.troubled() ? kExitWarning : kExitOk;
}

}  // namespace

int runPasswordsCommand(ArgumentCursor args, std::ostream& out, std::ostream& err) {
    CommonOptions common;
    PasswordRuleOptions rules;
    bool json = false;
    std::optional<std::string> preset;
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kPasswordsHelp;
            return kExitOk;
        }
        if (takeCommonOption(option, args, common) || rules.take(option, args)) continue;
        if (option == "--json") {
            json = true;
        } else if (option == "--preset") {
            preset = args.value(option);
        } else {
            args.fail("unknown option '" + option + "'");
        }
    }
    if (!args.error().empty()) return usageError(err, args.error(), "passwords");
    if (const auto refused = refuseFolder(common.folder, err, "passwords")) return *refused;

    CliPrompt prompt(err, common.answerYes);
    auto loaded = loadFolderSettings(common.folder, prompt);
    if (!loaded) return kExitWarning;
    SavedSettings& settings = loaded->settings;
    std::int32_t count = 1;
    if (auto failed = applyPresetOption(preset, common.folder, settings, count, prompt, err, "passwords"))
        return *failed;
    rules.applyTo(settings, count);

    const PasswordJobOptions options = passwordJobOptions(settings, count);
    auto source = makeSource(common);
    if (!json) {
        runPasswordJob(options, *source, prompt, jobLinesOutput(out));
        return finishJob(prompt, out);
    }
    out << '{';
    if (const RuleStrength strength = ruleStrength(options); strength.generates()) {
        out << "\"bits\":" << hundredths(strength.bits)
            << ",\"exact\":" << (strength.exact ? "true" : "false") << ",\"strength\":\""
            << strengthWord(hundredthsBelow(strength.bits)) << "\",";
        if (strength.perPasswordOfRun)
            out << "\"runBitsPerPassword\":" << hundredths(strength.runBitsPerPassword) << ',';
    }
    out << "\"passwords\":[";
    runPasswordJob(options, *source, prompt, jobJsonOutput(out));
    out << "]}\n";
    return finishJob(prompt, out);
}

int runStrengthCommand(ArgumentCursor args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder = ".";
    PasswordRuleOptions rules;
    std::optional<std::string> preset;
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kStrengthHelp;
            return kExitOk;
        }
        if (rules.take(option, args)) continue;
        if (option == "--folder") {
            if (auto dir = args.value(option)) folder = *dir;
        } else if (option == "--preset") {
            preset = args.value(option);
        } else {
            args.fail("unknown option '" + option + "'");
        }
    }
    if (!args.error().empty()) return usageError(err, args.error(), "strength");
    if (const auto refused = refuseFolder(folder, err, "strength")) return *refused;

    CliPrompt prompt(err, false);
    auto loaded = loadFolderSettings(folder, prompt);
    if (!loaded) return kExitWarning;
    std::int32_t count = 1;
    if (auto failed = applyPresetOption(preset, folder, loaded->settings, count, prompt, err, "strength"))
        return *failed;
    rules.applyTo(loaded->settings, count);
    const PasswordJobOptions options = passwordJobOptions(loaded->settings, count);
    const RuleStrength strength = ruleStrength(options);
    if (!strength.generates()) {
        prompt.report(Severity::warning, strength.warning);
        return kExitWarning;
    }
    out << strengthLine(strength.bits, strength.exact) << '\n';
    if (strength.perPasswordOfRun)
        out << "per password of a run of " << options.passwordCount
            << " without duplicates: " << strengthLine(strength.runBitsPerPassword, false) << '\n';
    return kExitOk;
}

int runNumbersCommand(ArgumentCursor args, std::ostream& out, std::ostream& err) {
    CommonOptions common;
    std::optional<std::int32_t> count, digits, low, high;
    bool noDuplicateNumbers = false, noDuplicateDigits = false;
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kNumbersHelp;
            return kExitOk;
        }
        if (takeCommonOption(option, args, common)) continue;
        if (option == "--count") {
            if (auto n = args.integer(option, kGenerationCountRange)) count = static_cast<std::int32_t>(*n);
        } else if (option == "--range") {
            const auto lowValue = args.integer("--range LOW", kLowerLimitRange);
            const auto highValue = lowValue ? args.integer("--range HIGH", kUpperLimitRange) : std::nullopt;
            if (lowValue && highValue) {
                low = static_cast<std::int32_t>(*lowValue);
                high = static_cast<std::int32_t>(*highValue);
            }
        } else if (option == "--digits") {
            if (auto n = args.integer(option, kNumberDigitsRange)) digits = static_cast<std::int32_t>(*n);
        } else if (option == "--exclude-duplicate-numbers") {
            noDuplicateNumbers = true;
        } else if (option == "--exclude-duplicate-digits") {
            noDuplicateDigits = true;
        } else {
            args.fail("unknown option '" + option + "'");
        }
    }
    if (args.error().empty() && low.has_value() == digits.has_value())
        args.fail("give exactly one of --range LOW HIGH and --digits N");
    if (!args.error().empty()) return usageError(err, args.error(), "numbers");
    if (const auto refused = refuseFolder(common.folder, err, "numbers")) return *refused;

    CliPrompt prompt(err, common.answerYes);
    auto loaded = loadFolderSettings(common.folder, prompt);
    if (!loaded) return kExitWarning;
    SavedSettings& settings = loaded->settings;
    if (low) {
        settings.lowerLimit = *low;
        settings.upperLimit = *high;
    } else {
        settings.numberDigits = *digits;
    }
    if (noDuplicateNumbers) settings.excludeDuplicateNumbers = true;
    if (noDuplicateDigits) settings.excludeDuplicateDigits = true;

    auto source = makeSource(common);
    runNumberJob(numberJobOptions(settings, count.value_or(1), low.has_value()), *source, prompt,
                 jobLinesOutput(out));
    return finishJob(prompt, out);
}
