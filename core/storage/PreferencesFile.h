#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/UserPrompt.h"
#include "core/storage/FileSystemAccess.h"
#include "core/storage/Preferences.h"

inline constexpr const char* kPreferencesFileName = "preferences.ini";
inline constexpr std::size_t kPreferencesMaxBytes = std::size_t{1} << 20;

// The file's text for `preferences`: UTF-8 "key = value" lines after a version line; names are
// kept byte for byte, with '%' and the bytes that are not printable ASCII written as %XX.
std::string serializePreferences(const Preferences& preferences);

// What reading the file's text found besides its values.
struct PreferencesReading {
    // The lines and presets left out, and the first of them in words ("line 7 is not a setting").
    std::size_t faults = 0;
    std::string firstFault;
    // The version of a later program's file, which this one reads only in part; 0 for its own.
    std::int64_t laterVersion = 0;
    // The text was larger than the program ever writes, so none of it was read.
    bool tooLarge = false;

    bool whole() const { return faults == 0 && laterVersion == 0; }
    // Why the text is not whole, in words without a closing stop; nullopt when it is.
    std::optional<std::string> problem() const;
};

// Reads what can be read of the file's text into `preferences`, which starts from the defaults.
// Values are brought into their ranges. One bad line never costs the rest: a line that is neither a
// setting nor a section, a number that is not one or a further key the file cannot hold is left
// out alone; a preset is left out whole when one of its lines is bad, when it has no valid and
// unique name, or past the number the program keeps (so no preset is used with a rule missing). A
// text without its version line is read as this version's, a later version's as far as this
// version understands it; a text larger than the program ever writes is not read at all.
PreferencesReading readPreferences(std::string_view text, Preferences& preferences);

// readPreferences, giving why the text is not whole, in words ("line 7 is not a setting"), or
// nullopt when it is: a text that is not whole is kept aside before anything replaces it.
std::optional<std::string> parsePreferences(std::string_view text, Preferences& preferences);

// preferences.ini of an installation folder: its reading, its one report of a damaged file, and
// its replacement through the one write path.
class PreferencesFile {
  public:
    enum class Outcome {
        Read,
        Missing,  // the defaults
        // What could be read, the defaults for the rest; the file was kept aside (or will be
        // before it is replaced).
        Damaged,
        LaterVersion,  // what this version understands of it; kept aside like a damaged file
        Unreadable,    // the system refused it: it may be whole, and nothing may replace it
    };

    // What load does with a damaged file: the program keeps it aside at once (and so reports it
    // once); the command line tool, which writes nothing, reports it and leaves it as it is.
    enum class Damaged { KeepAside, LeaveAsItIs };

    explicit PreferencesFile(const std::filesystem::path& folder, Damaged damaged = Damaged::KeepAside,
                             FileSystemAccess& fileSystem = realFileSystem());

    const std::filesystem::path& path() const { return path_; }

    // Fills `preferences` from the file, or gives the defaults. Of a damaged or a later version's
    // file, what can be read is kept (the access password's record above all), and the file is
    // kept aside whole as preferences.ini.bak-YYYYMMDD-HHMMSS at once and reported; one whose copy
    // was kept before is not reported again (with LeaveAsItIs: reported, not kept). A file larger
    // than the program ever writes is kept aside unread. An unreadable one is reported with the
    // system's reason.
    Outcome load(Preferences& preferences, UserPrompt& prompt);

    // Replaces the file. Never after an unreadable read; a damaged file is kept aside first if it
    // was not. False, reported, when nothing was written.
    bool save(const Preferences& preferences, UserPrompt& prompt);

  private:
    std::filesystem::path path_;
    Damaged damaged_;
    FileSystemAccess* fileSystem_;
    bool keepBeforeReplacing_ = false;
    bool unreadable_ = false;
};
