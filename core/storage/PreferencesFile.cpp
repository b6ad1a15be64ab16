#include "core/storage/PreferencesFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/engine/GeneratorLimits.h"
#include "core/storage/FileIO.h"
#include "core/storage/MissingFileRecovery.h"

namespace {

constexpr std::int64_t kVersion = 1;
// Sets one preset may name: far more than anyone ticks, few enough that a hostile file stays small.
constexpr std::size_t kPresetSetLimit = 1000;
constexpr std::string_view kPresetSection = "[preset]";

bool plainByte(unsigned char byte) {
    return byte > 0x20 && byte < 0x7F && byte != '%';
}

// Names are bytes of the ANSI code page: they go to the file as printable ASCII, the rest as %XX,
// so the file is UTF-8 whatever the code page, and a name reads back byte for byte. Inner spaces
// stay as they are; outer ones would be trimmed.
std::string escapeText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool innerSpace = byte == ' ' && i > 0 && i + 1 < text.size();
        if (plainByte(byte) || innerSpace) {
            out.push_back(static_cast<char>(byte));
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescapeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A decimal integer, saturated to the 64-bit range (the caller brings it into its own).
std::optional<std::int64_t> integerValue(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (value > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::int32_t clampTo(IntRange range, std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, range.low, range.high));
}

bool isHexDigest(std::string_view text) {
    return text.size() == 16 && std::ranges::all_of(text, [](char c) { return hexValue(c) >= 0; });
}

class Reader {
  public:
    std::optional<std::string> read(std::string_view text, Preferences& out);

  private:
    std::optional<std::string> line(std::string_view key, std::string_view value);
    std::optional<std::string> topLevel(std::string_view key, std::string_view value);
    std::optional<std::string> presetValue(std::string_view key, std::string_view value);
    std::optional<std::string> finishPreset();

    Preferences read_;
    bool versionSeen_ = false;
    enum class Section { Top, Preset, Other } section_ = Section::Top;
    std::optional<GeneratorPreset> preset_;
    bool presetNamed_ = false;
};

std::optional<std::string> Reader::read(std::string_view text, Preferences& out) {
    if (text.size() > kPreferencesMaxBytes) return std::string("it is larger than the program ever writes");
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view lineText = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
        lineText = trimmed(lineText);
        if (lineText.empty() || lineText.front() == ';' || lineText.front() == '#') continue;
        std::optional<std::string> problem;
        if (lineText.front() == '[') {
            if (!versionSeen_) return "line " + std::to_string(number) + " comes before the version line";
            problem = finishPreset();
            section_ = lineText == kPresetSection ? Section::Preset : Section::Other;
            if (section_ == Section::Preset) {
                preset_.emplace();
                presetNamed_ = false;
            }
        } else {
            const std::size_t equals = lineText.find('=');
            if (equals == std::string_view::npos)
                return "line " + std::to_string(number) + " is not a setting";
            problem = line(trimmed(lineText.substr(0, equals)), trimmed(lineText.substr(equals + 1)));
        }
        if (problem) return "line " + std::to_string(number) + ": " + *problem;
    }
    if (!versionSeen_) return std::string("it has no version line");
    if (auto problem = finishPreset()) return "at its end: " + *problem;
    if (!read_.activeNamedPreset()) read_.activePreset = kDefaultPresetName;
    out = std::move(read_);
    return std::nullopt;
}

std::optional<std::string> Reader::line(std::string_view key, std::string_view value) {
    if (!versionSeen_) {
        if (key != "version") return std::string("the first setting is not the version");
        const auto version = integerValue(value);
        if (!version) return std::string("the version is not a number");
        if (*version != kVersion)
            return "it is of version " + std::string(value) + ", which this program does not read";
        versionSeen_ = true;
        return std::nullopt;
    }
    switch (section_) {
        case Section::Top:
            return topLevel(key, value);
        case Section::Preset:
            return presetValue(key, value);
        case Section::Other:
            return std::nullopt;  // a later version's section: not ours to read
    }
    return std::nullopt;
}

std::optional<std::string> Reader::topLevel(std::string_view key, std::string_view value) {
    if (key == "version") return std::string("the version is given twice");
    if (key == "clipboard-clear-seconds" || key == "history") {
        const auto number = integerValue(value);
        if (!number) return "\"" + std::string(key) + "\" is not a number";
        if (key == "history")
            read_.keepHistory = *number != 0;
        else
            read_.clipboardClearSeconds = nearestClipboardClearChoice(*number);
        return std::nullopt;
    }
    if (key == "active-preset") {
        auto name = unescapeText(value);
        if (!name) return std::string("the active preset's name is not well written");
        read_.activePreset = std::move(*name);
        return std::nullopt;
    }
    if (!read_.setValue(key, value)) return "\"" + std::string(key) + "\" is not a setting";
    return std::nullopt;
}

std::optional<std::string> Reader::presetValue(std::string_view key, std::string_view value) {
    GeneratorPreset& preset = *preset_;
    if (key == "name") {
        auto name = unescapeText(value);
        if (!name) return std::string("the preset's name is not well written");
        preset.name = std::move(*name);
        presetNamed_ = true;
        return std::nullopt;
    }
    if (key == "set") {
        // MIN DIGEST NAME
        const std::size_t first = value.find(' ');
        const std::size_t second = first == std::string_view::npos ? first : value.find(' ', first + 1);
        if (second == std::string_view::npos) return std::string("a set is not \"MINIMUM DIGEST NAME\"");
        const auto minimum = integerValue(value.substr(0, first));
        const std::string_view digest = value.substr(first + 1, second - first - 1);
        auto name = unescapeText(value.substr(second + 1));
        if (!minimum || !isHexDigest(digest) || !name || name->empty())
            return std::string("a set is not \"MINIMUM DIGEST NAME\"");
        if (std::ranges::any_of(preset.sets, [&](const PresetSet& set) { return set.name == *name; }))
            return "the set \"" + *name + "\" is named twice";
        if (preset.sets.size() == kPresetSetLimit) return std::string("the preset names too many sets");
        preset.sets.push_back({std::move(*name), std::string(digest), clampTo(kSetMinCountRange, *minimum)});
        return std::nullopt;
    }
    const auto number = integerValue(value);
    if (key == "length" || key == "count" || key == "exclude-duplicate-passwords" ||
        key == "exclude-duplicate-characters") {
        if (!number) return "\"" + std::string(key) + "\" is not a number";
        if (key == "length") preset.passwordLength = clampTo(kPasswordLengthRange, *number);
        if (key == "count") preset.passwordCount = clampTo(kGenerationCountRange, *number);
        if (key == "exclude-duplicate-passwords") preset.excludeDuplicatePasswords = *number != 0;
        if (key == "exclude-duplicate-characters") preset.excludeDuplicateCharacters = *number != 0;
    }
    // Any other key is a later version's: this version has no use for it.
    return std::nullopt;
}

std::optional<std::string> Reader::finishPreset() {
    if (!preset_) return std::nullopt;
    GeneratorPreset preset = std::move(*preset_);
    preset_.reset();
    if (!presetNamed_) return std::string("a preset has no name");
    if (auto problem = presetNameProblem(preset.name, read_.presets)) return *problem;
    if (read_.presets.size() == kPresetCountLimit)
        return std::string("it holds more presets than the program keeps");
    read_.presets.push_back(std::move(preset));
    return std::nullopt;
}

}  // namespace

std::string serializePreferences(const Preferences& preferences) {
    std::string text = "; Quillbrook Tokenwerk preferences\r\n";
    text += "version = " + std::to_string(kVersion) + "\r\n";
    text += "clipboard-clear-seconds = " + std::to_string(preferences.clipboardClearSeconds) + "\r\n";
    text += std::string("history = ") + (preferences.keepHistory ? "1" : "0") + "\r\n";
    text += "active-preset = " + escapeText(preferences.activePreset) + "\r\n";
    for (const auto& [key, value] : preferences.otherValues) text += key + " = " + value + "\r\n";
    for (const GeneratorPreset& preset : preferences.presets) {
        text += "\r\n";
        text += std::string(kPresetSection) + "\r\n";
        text += "name = " + escapeText(preset.name) + "\r\n";
        text += "length = " + std::to_string(preset.passwordLength) + "\r\n";
        text += "count = " + std::to_string(preset.passwordCount) + "\r\n";
        text += std::string("exclude-duplicate-passwords = ") +
                (preset.excludeDuplicatePasswords ? "1" : "0") + "\r\n";
        text += std::string("exclude-duplicate-characters = ") +
                (preset.excludeDuplicateCharacters ? "1" : "0") + "\r\n";
        for (const PresetSet& set : preset.sets)
            text += "set = " + std::to_string(set.minCount) + " " + set.digest + " " + escapeText(set.name) +
                    "\r\n";
    }
    return text;
}

std::optional<std::string> parsePreferences(std::string_view text, Preferences& preferences) {
    return Reader().read(text, preferences);
}

PreferencesFile::PreferencesFile(const std::filesystem::path& folder, Damaged damaged)
    : path_(folder / kPreferencesFileName), damaged_(damaged) {}

PreferencesFile::Outcome PreferencesFile::load(Preferences& preferences, UserPrompt& prompt) {
    keepBeforeReplacing_ = false;
    unreadable_ = false;
    preferences = Preferences();
    FileResult result;
    // Read whole up to a bound well past what parsePreferences accepts, so a large file is
    // damaged (kept aside), not unreadable (which would stop the program).
    const auto bytes = readWholeFile(path_, result, kPreferencesMaxBytes * 64);
    if (!bytes) noticeReplacementBeside(path_, result);
    if (!bytes && result.absent) return Outcome::Missing;
    if (!bytes) {
        unreadable_ = true;
        prompt.report(Severity::error, fileFailureText(result));
        return Outcome::Unreadable;
    }
    const std::optional<std::string> problem = parsePreferences(*bytes, preferences);
    if (!problem) return Outcome::Read;

    keepBeforeReplacing_ = true;
    const std::string damaged = pathForMessages(path_) + " is damaged: " + *problem + ".";
    if (damaged_ == Damaged::LeaveAsItIs) {
        prompt.report(Severity::error, damaged + " The defaults are used.");
        return Outcome::Damaged;
    }
    std::filesystem::path kept;
    const FileResult keep = keepAsideAs(path_, kept);
    if (!keep.ok) {
        prompt.report(Severity::error, damaged + " The defaults are used. " + fileFailureText(keep));
    }
    keepBeforeReplacing_ = !keep.ok;
    if (keep.ok && !kept.empty()) {
        prompt.report(Severity::error, damaged + " It was kept as " + pathForMessages(kept.filename()) +
                                           " and the defaults are used.");
    }
    // A copy of these bytes kept earlier was reported when it was made.
    return Outcome::Damaged;
}

bool PreferencesFile::save(const Preferences& preferences, UserPrompt& prompt) {
    if (unreadable_) {
        prompt.report(Severity::error, pathForMessages(path_) +
                                           " was not replaced: it could not be read, so it may hold "
                                           "what the program does not.");
        return false;
    }
    if (keepBeforeReplacing_) {
        if (const FileResult kept = keepAsideBeforeReplacing(path_); !kept.ok) {
            prompt.report(Severity::error, fileFailureText(kept));
            return false;
        }
        keepBeforeReplacing_ = false;
    }
    const ReadBackCheck readBack = [](std::string_view bytes) {
        Preferences check;
        return !parsePreferences(bytes, check).has_value();
    };
    const FileResult result = writeFileAtomically(path_, serializePreferences(preferences), readBack);
    if (!result.ok) {
        prompt.report(Severity::error, fileFailureText(result));
        return false;
    }
    return true;
}
