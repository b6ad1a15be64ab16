/*
 * Writes Preferences as lines of `key = value` with a section for each preset, reads such a text
 * back, and ties both to a file on disk. Reader goes line by line, hands each setting to the top
 * level or to the preset being collected, and counts faults instead of stopping at the first, so a
 * bad line costs itself or its preset. PreferencesFile::load turns the reading into an outcome and
 * notes in two flags whether the file was unreadable or must still be kept aside. save acts on
 * what the last load left in those flags before it replaces anything.
 */
#include "core/storage/PreferencesFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "core/engine/GeneratorLimits.h"
#include "core/storage/FileIO.h"
#include "core/text/Hex.h"

namespace {

// Written on the version line and used as the limit when reading: a higher number marks the text
// as a later version's.
constexpr std::int64_t kVersion = 1;
// Sets one preset may name: far more than anyone ticks, few enough that a hostile file stays small.
constexpr std::size_t kPresetSetLimit = 1000;
// Compared whole in startSection, so a header in another case or with blanks inside the brackets
// opens an unknown section instead.
constexpr std::string_view kPresetSection = "[preset]";

// Space is not plain here because escapeText decides on it by position; '%' is not because it
// opens an escape and has to be written as %25 itself.
bool plainByte(unsigned char byte) {
    return byte > 0x20 && byte < 0x7F && byte != '%';
}

// Names are bytes of the ANSI code page: they go to the file as printable ASCII, the rest as %XX,
// so the file is UTF-8 whatever the code page, and a name reads back byte for byte. Inner spaces
// stay as they are; outer ones would be trimmed.
std::string escapeText(std::string_view text) {
    // For example " 50% off" becomes "%2050%25 off": the leading space and the percent sign are
    // escaped, the inner space stays.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool innerSpace = byte == ' ' && i > 0 && i + 1 < text.size();
        if (plainByte(byte) || innerSpace) {
            out.push_back(static_cast<char>(byte));
        } else {
            out += '%';
            appendHex(out, byte, HexDigits::upper);
        }
    }
    return out;
}

// Takes both cases although escapeText writes capitals, so an escape edited by hand still reads.
// The -1 is what unescapeText and isHexDigest test for.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes escapeText. A '%' without two hex digits after it spoils the whole text instead of
// standing for itself, so the caller can report the line.
std::optional<std::string> unescapeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Keeps the two reads below inside the text: "%4" has size 2 and is refused at i = 0,
        // while "%41" has size 3 and gives 'A'.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

// Returns a view into the caller's text, so it lives no longer than that. The blanks cut here are
// the ones Preferences::canKeep refuses at either end of a value.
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
    // All characters are checked before any is counted, because the loop below may return early
    // and would then miss a bad one further on. A sign alone is no number either.
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        // Tested before multiplying, so the step below cannot overflow: the bound is
        // 922337203685477579, and ten times that plus 9 is 9223372036854775799, still within 64
        // bits. The few numbers between that and INT64_MAX saturate too.
        if (value > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Clamped while still 64 bits wide, so a saturated value lands on an end of the range instead of
// wrapping when it is narrowed.
std::int32_t clampTo(IntRange range, std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, range.low, range.high));
}

bool isHexDigest(std::string_view text) {
    return text.size() == 16 && std::ranges::all_of(text, [](char c) { return hexValue(c) >= 0; });
}

// A text larger than the program ever writes is not read: a bound on the work a hostile file costs.
PreferencesReading tooLargeReading() {
    // Used both for a text refused here and for a file load() refuses by size, so the two are
    // reported alike. One fault is counted so that problem() returns the text.
    PreferencesReading reading;
    reading.tooLarge = true;
    reading.faults = 1;
    reading.firstFault = "it is larger than the program ever writes";
    return reading;
}

// "A preset named ..." as a clause inside a longer text: lower-case first, no closing stop.
std::string asClause(std::string sentence) {
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    if (!sentence.empty() && sentence.front() >= 'A' && sentence.front() <= 'Z')
        sentence.front() += 'a' - 'A';
    return sentence;
}

std::string atLine(std::size_t number, std::string_view what) {
    return "line " + std::to_string(number) + ": " + std::string(what);
}

// The word rules, as the top level keeps the page's own and a preset its own.
struct WordRuleFields {
    // References, so wordRuleValue writes straight into read_ or the current preset; built for a
    // single call.
    bool& passphrases;
    PassphraseRules& rules;
    WordListChoice& list;
};

// Reads one of the word rules' keys; nullopt when `key` is none of them, else the problem or "".
std::optional<std::string> wordRuleValue(std::string_view key, std::string_view value,
                                         WordRuleFields fields) {
    if (key == "generate") {
        if (value != "words" && value != "characters")
            return std::string("\"generate\" is not words or characters");
        fields.passphrases = value == "words";
    } else if (key == "words" || key == "capitalize" || key == "add-digit") {
        const auto number = integerValue(value);
        if (!number) return "\"" + std::string(key) + "\" is not a number";
        // A count out of range is brought to the nearest end and is no fault; for the two switches
        // any number but 0 means on.
        if (key == "words") fields.rules.wordCount = clampTo(kPassphraseWordsRange, *number);
        if (key == "capitalize") fields.rules.capitalize = *number != 0;
        if (key == "add-digit") fields.rules.addDigit = *number != 0;
    } else if (key == "separator") {
        auto separator = unescapeText(value);
        // Measured after unescaping: a space is written as "%20", three characters in the file but
        // one here. An empty value means no separator.
        if (!separator || separator->size() > 1)
            return std::string("the separator is not one character or none");
        fields.rules.separator = std::move(*separator);
    } else if (key == "word-list") {
        auto path = unescapeText(value);
        if (!path) return std::string("the word list's path is not well written");
        fields.list.path = std::move(*path);
    } else if (key == "word-list-digest") {
        // Empty is accepted because wordRuleLines writes an empty value for a list that has no
        // digest.
        if (!value.empty() && !isHexDigest(value))
            return std::string("the word list's digest is not 16 hex digits");
        fields.list.digest = std::string(value);
    } else {
        return std::nullopt;
    }
    return std::string();
}

// The counterpart of wordRuleValue, used for the page's own rules and for each preset; a key added
// to one has to be added to the other.
std::string wordRuleLines(bool passphrases, const PassphraseRules& rules, const WordListChoice& list) {
    std::string text = std::string("generate = ") + (passphrases ? "words" : "characters") + "\r\n";
    text += "words = " + std::to_string(rules.wordCount) + "\r\n";
    text += "separator = " + escapeText(rules.separator) + "\r\n";
    text += std::string("capitalize = ") + (rules.capitalize ? "1" : "0") + "\r\n";
    text += std::string("add-digit = ") + (rules.addDigit ? "1" : "0") + "\r\n";
    // For the built-in list both lines are left out, and the reader keeps the choice its fresh
    // object started with.
    if (!list.builtIn()) {
        text += "word-list = " + escapeText(list.path) + "\r\n";
        text += "word-list-digest = " + list.digest + "\r\n";
    }
    return text;
}

// Good for one text only: the flags, the key places and the collected values carry over from line
// to line and are not reset, so readPreferences makes a new Reader for each call.
class Reader {
  public:
    PreferencesReading read(std::string_view text, Preferences& out);

  private:
    void fault(std::string text);
    void versionLine(std::size_t number, std::string_view value);
    void setting(std::size_t number, std::string_view key, std::string_view value);
    std::optional<std::string> topLevel(std::string_view key, std::string_view value);
    std::optional<std::string> presetValue(std::string_view key, std::string_view value);
    void startSection(std::size_t number, std::string_view header);
    void finishPreset();

    Preferences read_;
    PreferencesReading reading_;
    // Where each further key sits in read_.otherValues, so that a file of many keys reads in linear time.
    std::unordered_map<std::string, std::size_t> valuePlaces_;
    bool firstLineSeen_ = false;
    // Starts at Top and never returns there, since a section ends only at the next header:
    // top-level settings have to stand before the first section.
    enum class Section { Top, Preset, Other } section_ = Section::Top;
    // Holds a value only from a [preset] header until finishPreset; presetValue relies on that
    // when it dereferences it.
    std::optional<GeneratorPreset> preset_;
    // The header's line, named in faults that concern the preset as a whole, such as a missing
    // name.
    std::size_t presetLine_ = 0;
    bool presetNamed_ = false;
    // The first bad line of the preset being read: it leaves the preset out when the preset ends.
    std::optional<std::string> presetFault_;
};

PreferencesReading Reader::read(std::string_view text, Preferences& out) {
    // Reset first, so a text refused for its size leaves the defaults; everything else is gathered
    // in read_ and handed over at the end.
    out = Preferences();
    if (text.size() > kPreferencesMaxBytes) return tooLargeReading();
    // Skips a UTF-8 byte order mark; left in place it would hide the ';' of an opening comment,
    // and that line would count as the first setting.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view lineText = text.substr(0, end);
        // A last line without a line break has end == npos; npos + 1 would wrap to 0, remove
        // nothing and keep the loop running forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
        lineText = trimmed(lineText);
        if (lineText.empty() || lineText.front() == ';' || lineText.front() == '#') continue;
        // A header is not split, so "[a=b]" is still a section. Other lines split at the first
        // '=', and any further ones belong to the value.
        const std::size_t equals = lineText.front() == '[' ? std::string_view::npos : lineText.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? "" : trimmed(lineText.substr(0, equals));
        const std::string_view value =
            equals == std::string_view::npos ? "" : trimmed(lineText.substr(equals + 1));
        // Blank lines and comments were passed over above, so this is the first line with content.
        // If it is not the version, that is one fault and the line is then read in the usual way.
        if (!firstLineSeen_) {
            firstLineSeen_ = true;
            if (key == "version") {
                versionLine(number, value);
                continue;
            }
            fault("it has no version line");
        }
        if (lineText.front() == '[') {
            startSection(number, lineText);
        } else if (equals == std::string_view::npos) {
            const std::string what = "line " + std::to_string(number) + " is not a setting";
            // Within a preset the fault is held back, and only the first one kept, because
            // finishPreset reports the preset once as a whole.
            if (section_ != Section::Preset)
                fault(what);
            else if (!presetFault_)
                presetFault_ = what;
        } else {
            setting(number, key, value);
        }
    }
    // Reached by an empty text or one of comments alone, for which the check inside the loop never
    // ran.
    if (!firstLineSeen_) fault("it has no version line");
    // The last preset has no header after it to end it. This has to come before the next line, as
    // the active preset may be that very one.
    finishPreset();
    // A name that matches no preset, perhaps because its preset was left out, falls back to the
    // built-in one without a fault of its own.
    if (!read_.activeNamedPreset()) read_.activePreset = kDefaultPresetName;
    out = std::move(read_);
    return reading_;
}

void Reader::fault(std::string text) {
    // Only the first text is kept; the count goes on so that problem() can say how many more there
    // were.
    if (reading_.faults++ == 0) reading_.firstFault = std::move(text);
}

// A text of a version this program does not know is read as far as it goes: a later version keeps
// what this one understands, and any other is read as this version's.
void Reader::versionLine(std::size_t number, std::string_view value) {
    // With kVersion at 1, a 2 sets laterVersion and is no fault, while 0 or -1 is one. Reading
    // goes on in each case.
    const auto version = integerValue(value);
    if (!version)
        fault(atLine(number, "the version is not a number"));
    else if (*version > kVersion)
        reading_.laterVersion = *version;
    else if (*version != kVersion)
        fault(atLine(number, "it is of version " + std::string(value) + ", which no program writes"));
}

void Reader::setting(std::size_t number, std::string_view key, std::string_view value) {
    switch (section_) {
        case Section::Top:
            if (auto problem = topLevel(key, value)) fault(atLine(number, *problem));
            return;
        case Section::Preset:
            // The preset is already lost, so its remaining lines need no reading.
            if (presetFault_) return;
            if (auto problem = presetValue(key, value)) presetFault_ = atLine(number, *problem);
            return;
        case Section::Other:
            return;  // a later version's section: not ours to read
    }
}

void Reader::startSection(std::size_t number, std::string_view header) {
    // A header also ends the preset before it, which must be filed before its state is reset
    // below.
    finishPreset();
    section_ = header == kPresetSection ? Section::Preset : Section::Other;
    if (section_ != Section::Preset) return;
    // Starts from a default preset, so a rule the section does not mention keeps its default
    // value.
    preset_.emplace();
    presetLine_ = number;
    presetNamed_ = false;
    presetFault_.reset();
}

std::optional<std::string> Reader::topLevel(std::string_view key, std::string_view value) {
    // read() takes the version when it comes first, so one arriving here is late or repeated.
    if (key == "version") return std::string("the version line is not the first setting");
    if (key == "clipboard-clear-seconds" || key == "history") {
        const auto number = integerValue(value);
        if (!number) return "\"" + std::string(key) + "\" is not a number";
        if (key == "history")
            read_.keepHistory = *number != 0;
        else
            read_.clipboardClearSeconds = nearestClipboardClearChoice(*number);
        return std::nullopt;
    }
    // An empty problem means the key was one of the word rules and was taken; it becomes nullopt,
    // this function's own sign for no problem, and the keys below are not tried.
    if (auto problem = wordRuleValue(key, value, {read_.passphrases, read_.passphraseRules, read_.wordList}))
        return problem->empty() ? std::nullopt : problem;
    if (key == "active-preset") {
        auto name = unescapeText(value);
        if (!name) return std::string("the active preset's name is not well written");
        read_.activePreset = std::move(*name);
        return std::nullopt;
    }
    // The keys with a meaning of their own were all handled above, so what fails here is a
    // malformed key such as "History", or a value that would not read back the same.
    if (!Preferences::canKeep(key, value)) return "\"" + std::string(key) + "\" is not a setting";
    // Records the index the new entry is about to get. For a repeated key nothing is inserted: the
    // last value wins, in the place of the first. The indexes hold because no entry is removed
    // while reading.
    const auto [place, added] = valuePlaces_.try_emplace(std::string(key), read_.otherValues.size());
    if (added)
        read_.otherValues.emplace_back(key, value);
    else
        read_.otherValues[place->second].second = value;
    return std::nullopt;
}

std::optional<std::string> Reader::presetValue(std::string_view key, std::string_view value) {
    GeneratorPreset& preset = *preset_;
    if (key == "name") {
        auto name = unescapeText(value);
        if (!name) return std::string("the preset's name is not well written");
        preset.name = std::move(*name);
        // Noted apart from the text, so that a preset without a name line is told from one whose
        // name is not acceptable.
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
        // Compares with each set read so far; the limit below keeps that list, and so this search,
        // at no more than 1000 entries.
        if (std::ranges::any_of(preset.sets, [&](const PresetSet& set) { return set.name == *name; }))
            return "the set \"" + *name + "\" is named twice";
        if (preset.sets.size() == kPresetSetLimit) return std::string("the preset names too many sets");
        preset.sets.push_back({std::move(*name), std::string(digest), clampTo(kSetMinCountRange, *minimum)});
        return std::nullopt;
    }
    if (auto problem =
            wordRuleValue(key, value, {preset.passphrases, preset.passphraseRules, preset.wordList}))
        return problem->empty() ? std::nullopt : problem;
    // Read before the key is known but judged only for the keys below, so an unknown key with a
    // text value is no fault.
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

// A preset with a bad line, without a valid name or past the limit is left out whole: used
// without one of its rules it would make other passwords than its owner chose.
void Reader::finishPreset() {
    // Called at every header and at the end of the text, so often there is no preset to finish.
    if (!preset_) return;
    // Moved out and cleared before any check, so the early return below leaves nothing behind for
    // the next preset.
    GeneratorPreset preset = std::move(*preset_);
    preset_.reset();
    std::optional<std::string> problem = std::move(presetFault_);
    presetFault_.reset();
    // The checks run from the first bad line to the missing name, the name itself and the limit;
    // each is skipped once a problem is found, so a preset counts as one fault however much is
    // wrong with it.
    if (!problem && !presetNamed_) problem = atLine(presetLine_, "a preset has no name");
    if (!problem) {
        // The name is judged against the presets kept so far, which is why this one is added only
        // at the very end.
        if (auto nameProblem = presetNameProblem(preset.name, read_.presets))
            problem = atLine(presetLine_, asClause(*nameProblem));
    }
    if (!problem && read_.presets.size() == kPresetCountLimit)
        problem = atLine(presetLine_, "the file holds more presets than the program keeps (" +
                                          std::to_string(kPresetCountLimit) + ")");
    if (problem) {
        fault(*problem + ", so that preset was left out");
        return;
    }
    read_.presets.push_back(std::move(preset));
}

}  // namespace

// The order of the lines matters: the version has to be the first setting, and everything of the
// top level has to stand above the first preset header, or the reader would take it for part of
// that preset.
std::string serializePreferences(const Preferences& preferences) {
    std::string text = "; Quillbrook Tokenwerk preferences\r\n";
    text += "version = " + std::to_string(kVersion) + "\r\n";
    text += "clipboard-clear-seconds = " + std::to_string(preferences.clipboardClearSeconds) + "\r\n";
    text += std::string("history = ") + (preferences.keepHistory ? "1" : "0") + "\r\n";
    text += "active-preset = " + escapeText(preferences.activePreset) + "\r\n";
    text += wordRuleLines(preferences.passphrases, preferences.passphraseRules, preferences.wordList);
    // Written without escaping, which relies on canKeep having refused line breaks and outer
    // blanks.
    for (const auto& [key, value] : preferences.otherValues) text += key + " = " + value + "\r\n";
    for (const GeneratorPreset& preset : preferences.presets) {
        text += "\r\n";
        text += std::string(kPresetSection) + "\r\n";
        text += "name = " + escapeText(preset.name) + "\r\n";
        text += wordRuleLines(preset.passphrases, preset.passphraseRules, preset.wordList);
        text += "length = " + std::to_string(preset.passwordLength) + "\r\n";
        text += "count = " + std::to_string(preset.passwordCount) + "\r\n";
        text += std::string("exclude-duplicate-passwords = ") +
                (preset.excludeDuplicatePasswords ? "1" : "0") + "\r\n";
        text += std::string("exclude-duplicate-characters = ") +
                (preset.excludeDuplicateCharacters ? "1" : "0") + "\r\n";
        // The name comes last because it may contain spaces; the reader takes all after the second
        // space as the name.
        for (const PresetSet& set : preset.sets)
            text += "set = " + std::to_string(set.minCount) + " " + set.digest + " " + escapeText(set.name) +
                    "\r\n";
    }
    return text;
}

std::optional<std::string> PreferencesReading::problem() const {
    // A later version outranks the faults, since lines this program cannot read are to be expected
    // there.
    if (laterVersion != 0)
        return "it is of version " + std::to_string(laterVersion) + ", which this program reads only in part";
    if (faults == 0) return std::nullopt;
    if (faults == 1) return firstFault;
    // Three faults give the first one's text followed by "; 2 more further on".
    return firstFault + "; " + std::to_string(faults - 1) + " more further on";
}

PreferencesReading readPreferences(std::string_view text, Preferences& preferences) {
    return Reader().read(text, preferences);
}

std::optional<std::string> parsePreferences(std::string_view text, Preferences& preferences) {
    // nullopt stands for a text of a known version read without a fault, which is what save() asks
    // of its own output.
    return readPreferences(text, preferences).problem();
}

// Touches no file yet. Only the address of `fileSystem` is kept, so it has to outlive this object.
PreferencesFile::PreferencesFile(const std::filesystem::path& folder, Damaged damaged,
                                 FileSystemAccess& fileSystem)
    : path_(folder / kPreferencesFileName), damaged_(damaged), fileSystem_(&fileSystem) {}

PreferencesFile::Outcome PreferencesFile::load(Preferences& preferences, UserPrompt& prompt) {
    // Both flags describe the file as this load finds it, so what an earlier load left is cleared
    // first.
    keepBeforeReplacing_ = false;
    unreadable_ = false;
    preferences = Preferences();
    FileResult result;
    PreferencesReading reading;
    // A file larger than the program ever writes is refused before it is read (the reader refuses
    // exactly such a file as an invalid one): it is kept aside unread, and the program starts.
    const auto bytes = readWholeFile(path_, result, kPreferencesMaxBytes, *fileSystem_);
    // Has to run before the next line, which decides on result.absent whether the file counts as
    // missing.
    if (!bytes) noticeReplacementBeside(path_, result);
    if (!bytes && result.absent) return Outcome::Missing;
    if (bytes) {
        reading = readPreferences(*bytes, preferences);
    } else if (result.cause == FileCause::invalidFile) {
        reading = tooLargeReading();
    } else {
        // The contents are unknown, so this flag makes save() refuse until a later load gets past
        // this point; otherwise the defaults now in `preferences` could replace the owner's file.
        unreadable_ = true;
        prompt.report(Severity::error, fileFailureText(result));
        return Outcome::Unreadable;
    }
    if (reading.whole()) return Outcome::Read;
    // From here on the file holds something that replacing it would lose. Set before any attempt
    // to keep it aside, so each way out below leaves the flag right.
    keepBeforeReplacing_ = true;
    const Outcome outcome = reading.laterVersion != 0 ? Outcome::LaterVersion : Outcome::Damaged;
    const Severity severity = outcome == Outcome::LaterVersion ? Severity::warning : Severity::error;

    const std::string name = pathForMessages(path_);
    std::string said;
    std::string used;
    if (outcome == Outcome::LaterVersion) {
        said = name + " was written by a later version of the program (version " +
               std::to_string(reading.laterVersion) + "): this version uses what it understands of it.";
    } else {
        said = name + " is damaged: " + *reading.problem() + ".";
        used = reading.tooLarge ? "the defaults are used." : "what could be read of it is used.";
    }
    const auto sentence = [](std::string text) {
        // Subtracts the distance between the cases, so it fits only texts that begin with a small
        // letter, as both values of `used` do.
        if (!text.empty()) text.front() += 'A' - 'a';
        return text;
    };
    // The flag stays set here, which leaves the keeping aside to the first save().
    if (damaged_ == Damaged::LeaveAsItIs) {
        prompt.report(severity, said + (used.empty() ? "" : " " + sentence(used)));
        return outcome;
    }
    std::filesystem::path kept;
    const FileResult keep = keepAsideAs(path_, kept, *fileSystem_);
    // When the copy could not be made, save() tries again before it replaces the file.
    keepBeforeReplacing_ = !keep.ok;
    if (!keep.ok)
        prompt.report(Severity::error,
                      said + (used.empty() ? "" : " " + sentence(used)) + " " + fileFailureText(keep));
    if (keep.ok && !kept.empty()) {
        const std::string keptAs = "It was kept as " + pathForMessages(kept.filename());
        prompt.report(severity, said + " " + keptAs + (used.empty() ? "." : "; " + used));
    }
    // A copy of these bytes kept earlier was reported when it was made.
    return outcome;
}

bool PreferencesFile::save(const Preferences& preferences, UserPrompt& prompt) {
    if (unreadable_) {
        prompt.report(Severity::error, pathForMessages(path_) +
                                           " was not replaced: it could not be read, so it may hold "
                                           "what the program does not.");
        return false;
    }
    if (keepBeforeReplacing_) {
        // On failure the old file stays in place and the flag stays set, so the next save() starts
        // with the same attempt.
        if (const FileResult kept = keepAsideBeforeReplacing(path_, *fileSystem_); !kept.ok) {
            prompt.report(Severity::error, fileFailureText(kept));
            return false;
        }
        // Cleared once the copy exists; what later saves replace is this program's own writing.
        keepBeforeReplacing_ = false;
    }
    // Accepts bytes that parse with no fault and a known version, so a text from which a preset
    // would be left out on reading does not pass. It looks for faults and does not compare values.
    const ReadBackCheck readBack = [](std::string_view bytes) {
        Preferences check;
        return !parsePreferences(bytes, check).has_value();
    };
    const FileResult result =
        writeFileAtomically(path_, serializePreferences(preferences), readBack, *fileSystem_);
    if (!result.ok) {
        prompt.report(Severity::error, fileFailureText(result));
        return false;
    }
    return true;
}
