#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/UserPrompt.h"
#include "core/storage/Preferences.h"

inline constexpr const char* kPreferencesFileName = "preferences.ini";
inline constexpr std::size_t kPreferencesMaxBytes = std::size_t{1} << 20;

// The file's text for `preferences`: UTF-8 "key = value" lines after a version line; names are
// kept byte for byte, with '%' and the bytes that are not printable ASCII written as %XX.
std::string serializePreferences(const Preferences& preferences);

// Reads the file's text. Values are brought into their ranges; the text is refused, with the
// reason in words ("line 7 is not a setting"), when it has no version line, another version, a line
// that is neither a setting nor a section, a number that is not one, a preset without a valid and
// unique name or more than the program keeps. `preferences` is changed only when the text is read.
std::optional<std::string> parsePreferences(std::string_view text, Preferences& preferences);

// preferences.ini of an installation folder: its reading, its one report of a damaged file, and
// its replacement through the one write path.
class PreferencesFile {
  public:
    enum class Outcome {
        Read,
        Missing,     // the defaults
        Damaged,     // the defaults; the file was kept aside (or will be before it is replaced)
        Unreadable,  // the system refused it: it may be whole, and nothing may replace it
    };

    // What load does with a damaged file: the program keeps it aside at once (and so reports it
    // once); the command line tool, which writes nothing, reports it and leaves it as it is.
    enum class Damaged { KeepAside, LeaveAsItIs };

    explicit PreferencesFile(const std::filesystem::path& folder, Damaged damaged = Damaged::KeepAside);

    const std::filesystem::path& path() const { return path_; }

    // Fills `preferences` from the file, or gives the defaults. A damaged file is kept aside as
    // preferences.ini.bak-YYYYMMDD-HHMMSS at once and reported; a damaged file whose copy was kept
    // before is not reported again (with LeaveAsItIs: reported, not kept). An unreadable one is reported with
    // the system's reason.
    Outcome load(Preferences& preferences, UserPrompt& prompt);

    // Replaces the file. Never after an unreadable read; a damaged file is kept aside first if it
    // was not. False, reported, when nothing was written.
    bool save(const Preferences& preferences, UserPrompt& prompt);

  private:
    std::filesystem::path path_;
    Damaged damaged_;
    bool keepBeforeReplacing_ = false;
    bool unreadable_ = false;
};
