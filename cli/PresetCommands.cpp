/*
 * Reads the presets of an installation folder, lists them, and applies one to a set of password
 * rules. loadFolderPreferences is the common way in: it opens the installation for its preferences
 * alone and reports trouble through the prompt. Typed names are converted to the code page before
 * they are compared with stored ones, and stored names are converted to UTF-8 for printing.
 */
#include "cli/PresetCommands.h"

#include <ostream>

#include "cli/CliCommands.h"
#include "cli/CliPrompt.h"
#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/TextOutput.h"
#include "cli/TypedNames.h"
#include "core/PresetRules.h"
#include "core/storage/Installation.h"

namespace {

constexpr const char* kPresetsAbout =
    "List the password generator's presets of DIR/preferences.ini, one name per line; the active\n"
    "one is marked '*'. \"Default\" is the rules settings.dat holds. Nothing is written.";

}  // namespace

std::optional<Preferences> loadFolderPreferences(const std::filesystem::path& folder, UserPrompt& prompt,
                                                 FileSystemAccess& fileSystem) {
    // The tool writes nothing: a damaged file is reported and left as it is.
    Installation installation(folder, fileSystem);
    // Only the preferences are requested; settings and stored passwords stay out of it, so a
    // caller that needs the settings must load them separately.
    if (!installation.open(prompt, {.settle = false,
                                    .preferences = true,
                                    .storedPasswords = false,
                                    .damagedPreferences = PreferencesFile::Damaged::LeaveAsItIs,
                                    .settings = false}))
        return std::nullopt;
    return installation.preferences();
}

// `problem` is cleared first, so false with an empty `problem` means the prompt has already been
// told and the caller need not say more. The settings and count are untouched on every false
// return.
bool applyFolderPreset(const std::filesystem::path& folder, const std::string& typedName,
                       SavedSettings& settings, std::int32_t& passwordCount, UserPrompt& prompt,
                       std::string& problem) {
    problem.clear();
    const std::optional<std::string> name = typedNameInCodePage(typedName);
    // Decided before the folder is read, so "Default" works even when preferences.ini cannot be
    // read.
    if (name && samePresetName(*name, kDefaultPresetName)) return true;
    const auto preferences = loadFolderPreferences(folder, prompt);
    if (!preferences) return false;
    const GeneratorPreset* preset = name ? findPreset(preferences->presets, *name) : nullptr;
    if (!preset) {
        problem = "no preset named '" + typedName + "' (see 'tokenwerk presets')";
        return false;
    }
    if (preset->passphrases) {
        problem = "the preset '" + typedName + "' makes passphrases (see 'tokenwerk passphrases')";
        return false;
    }
    // A mismatch is only a warning: the preset has been applied as far as it fits, and the result
    // is still true.
    if (const PresetMismatch mismatch = applyPreset(*preset, settings, passwordCount); !mismatch.empty())
        prompt.report(Severity::warning, presetMismatchText(preset->name, mismatch));
    return true;
}

void addPresetsCommand(CLI::App& tool, PresetsOptions& options, const TypedArguments& typed) {
    CLI::App* command = addCommand(tool, "presets", "list the password generator's presets",
                                   "Usage: tokenwerk presets [OPTION]...\n", kPresetsAbout);
    addFolderOption(*command, options.folder, "preferences.ini", typed);
    options.command = {"presets", usageOf(*command)};
}

int runPresetsCommand(const PresetsOptions& options, std::ostream& out, std::ostream& err,
                      FileSystemAccess& fileSystem) {
    const std::filesystem::path& folder = options.folder;
    if (const auto refused = refuseFolder(folder, err, options.command)) return *refused;

    CliPrompt prompt(err, false);
    const auto preferences = loadFolderPreferences(folder, prompt, fileSystem);
    if (!preferences) return kExitWarning;
    const auto line = [&](const std::string& name) {
        const bool active = samePresetName(name, preferences->activePreset);
        // Inactive names get two spaces in place of the mark, so all names start in the same
        // column.
        out << (active ? "* " : "  ") << windows1252ToUtf8(name) << '\n';
    };
    // "Default" is printed from the constant, ahead of the presets the file holds.
    line(std::string(kDefaultPresetName));
    for (const GeneratorPreset& preset : preferences->presets) line(preset.name);
    out.flush();
    // Checked after the flush, because a failed write of buffered text, as on a full disk, may
    // show only then.
    if (!out) return kExitWarning;
    return prompt.troubled() ? kExitWarning : kExitOk;
}
