#include "cli/PresetCommands.h"

#include <ostream>

#include "cli/CliCommands.h"
#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/TextOutput.h"
#include "core/PresetRules.h"
#include "core/storage/PreferencesFile.h"

namespace {

constexpr const char* kPresetsHelp =
    "Usage: tokenwerk presets [OPTION]...\n"
    "List the password generator's presets of DIR/preferences.ini, one name per line; the active\n"
    "one is marked '*'. \"Default\" is the rules settings.dat holds. Nothing is written.\n"
    "\n"
    "  --folder DIR   folder holding preferences.ini (default: current folder)\n"
    "  -h, --help     show this help\n";

}  // namespace

std::optional<Preferences> loadFolderPreferences(const std::filesystem::path& folder, UserPrompt& prompt) {
    Preferences preferences;
    PreferencesFile file(folder, PreferencesFile::Damaged::LeaveAsItIs);
    if (file.load(preferences, prompt) == PreferencesFile::Outcome::Unreadable) return std::nullopt;
    return preferences;
}

bool applyFolderPreset(const std::filesystem::path& folder, const std::string& name, SavedSettings& settings,
                       std::int32_t& passwordCount, UserPrompt& prompt, std::string& problem) {
    problem.clear();
    if (samePresetName(name, kDefaultPresetName)) return true;
    const auto preferences = loadFolderPreferences(folder, prompt);
    if (!preferences) return false;
    const GeneratorPreset* preset = findPreset(preferences->presets, name);
    if (!preset) {
        problem = "no preset named '" + name + "' (see 'tokenwerk presets')";
        return false;
    }
    if (preset->passphrases) {
        problem = "the preset '" + name + "' makes passphrases (see 'tokenwerk passphrases')";
        return false;
    }
    if (const PresetMismatch mismatch = applyPreset(*preset, settings, passwordCount); !mismatch.empty())
        prompt.report(Severity::warning, presetMismatchText(preset->name, mismatch));
    return true;
}

int runPresetsCommand(ArgumentCursor args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder = ".";
    while (!args.done() && args.error().empty()) {
        const std::string option = args.take();
        if (option == "-h" || option == "--help") {
            out << kPresetsHelp;
            return kExitOk;
        }
        if (option == "--folder") {
            if (auto dir = args.value(option)) folder = *dir;
        } else {
            args.fail("unknown option '" + option + "'");
        }
    }
    if (!args.error().empty()) return usageError(err, args.error(), "presets");
    if (const auto refused = refuseFolder(folder, err, "presets")) return *refused;

    CliPrompt prompt(err, false);
    const auto preferences = loadFolderPreferences(folder, prompt);
    if (!preferences) return kExitWarning;
    const auto line = [&](const std::string& name) {
        const bool active = samePresetName(name, preferences->activePreset);
        out << (active ? "* " : "  ") << windows1252ToUtf8(name) << '\n';
    };
    line(std::string(kDefaultPresetName));
    for (const GeneratorPreset& preset : preferences->presets) line(preset.name);
    out.flush();
    if (!out) return kExitWarning;
    return prompt.troubled() ? kExitWarning : kExitOk;
}
