#include "core/storage/SettingsFile.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/engine/GeneratorLimits.h"
#include "core/storage/BinaryReader.h"
#include "core/storage/FileIO.h"

namespace {

constexpr std::size_t kHeaderBytes = 37;  // the header text and its zero byte
// The smallest character set record: empty name, minCount, charCount, selected.
constexpr std::size_t kSmallestSetRecord = 4 + 4 + 4 + 1;
// Any value of a whole-number field is kept as read.
constexpr IntRange kAnyValue{std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()};

// The layout of settings.dat after its header, in file order: each field with its width, the
// default a new installation gets and the range a value read is brought into. Reading, writing and
// the defaults all walk this one list, so no field can be added to one of them only.
//   int32      a 32-bit field, stored whole
//   byte       a one-byte field, written back as it was read
//   flag       a one-byte option that any byte but 0 sets
//   flagOfOne  a one-byte option that only the byte 1 sets (the generator's exclusion options have
//              always taken any other byte as off)
//   text       a counted string (empty by default)
//   sets       the set count and the character set records
// Options are written as 1 or 0. The writer walks a const SavedSettings, the others a mutable one.
template <class Fields, class Settings>
void visitLayout(Fields& f, Settings& s) {
    f.int32(s.windowLeft, 20);
    f.int32(s.windowTop, 20);
    f.int32(s.windowWidth, 600);
    f.int32(s.windowHeight, 450);
    f.int32(s.windowShowCommand, 1);
    f.int32(s.leftPanelWidth, 180);
    f.flag(s.startWithWindows, true);
    f.flag(s.protectWithPassword, false);
    f.byte(s.reservedFlag1, 0);
    f.text(s.accessPasswordHash);
    f.byte(s.reservedFlag2, 0);
    f.int32(s.reservedInt1, 0);
    f.int32(s.generateHotKey, kDefaultGenerateHotKey);
    f.int32(s.fillFormHotKey, 0);
    f.int32(s.fillSubmitHotKey, 0);
    f.int32(s.reservedInt2, 1000);
    f.int32(s.reservedInt3, 9);
    for (auto& flag : s.reservedFlags3) f.byte(flag, 1);
    f.int32(s.passwordLength, 12, kPasswordLengthRange);
    for (auto& flag : s.reservedFlags4) f.byte(flag, 1);
    f.int32(s.reservedInt4, 0);
    f.flag(s.encryptStoredPasswords, false);
    f.text(s.verifierSalt);
    f.text(s.keySalt);
    f.text(s.ivSalt);
    f.text(s.encryptionVerifier);
    f.int32(s.verifierSeed, 0);
    f.int32(s.keySeed, 0);
    f.int32(s.ivSeed, 0);
    f.sets(s.characterSets);
    // The sets are in place by now: the built-in ones are at most all of them.
    f.int32(s.builtInSetCount, 4, IntRange{0, static_cast<std::int32_t>(s.characterSets.size())});
    f.flagOfOne(s.excludeDuplicateCharacters, false);
    f.flagOfOne(s.excludeDuplicatePasswords, false);
    f.flagOfOne(s.excludeDuplicateDigits, false);
    f.flagOfOne(s.excludeDuplicateNumbers, false);
    f.int32(s.lowerLimit, 0, kLowerLimitRange);
    f.int32(s.upperLimit, 2147483646, kUpperLimitRange);
    f.int32(s.reservedInt5, 0);
    f.int32(s.numberDigits, 6, kNumberDigitsRange);
}

class DefaultFields {
  public:
    void int32(std::int32_t& field, std::int32_t value, IntRange = kAnyValue) { field = value; }
    void byte(std::uint8_t& field, std::uint8_t value) { field = value; }
    void flag(bool& field, bool value) { field = value; }
    void flagOfOne(bool& field, bool value) { field = value; }
    void text(std::string& field) { field.clear(); }
    // Replaces whatever sets the object held: called twice, it still leaves the four.
    void sets(std::vector<CharacterSet>& sets) { sets = defaultCharacterSets(); }
};

class WrittenFields {
  public:
    void int32(std::int32_t value, std::int32_t, IntRange = kAnyValue) { w_.int32(value); }
    void byte(std::uint8_t value, std::uint8_t) { w_.u8(value); }
    void flag(bool value, bool) { w_.u8(value ? 1 : 0); }
    void flagOfOne(bool value, bool) { w_.u8(value ? 1 : 0); }
    void text(const std::string& value) { w_.string(value); }
    // The counts written are those of the records and codes that follow, so the file always reads back.
    void sets(const std::vector<CharacterSet>& sets) {
        w_.int32(static_cast<std::int32_t>(sets.size()));
        for (const CharacterSet& set : sets) {
            w_.string(set.name);
            w_.int32(set.minCount);
            w_.int32(static_cast<std::int32_t>(set.codes.size()));
            w_.u8(set.selected);
            for (std::int32_t code : set.codes) w_.int32(code);
        }
    }
    BinaryWriter& writer() { return w_; }

  private:
    BinaryWriter w_;
};

// A hand-edited file may hold any value: every value is brought into its range as it is read, and
// the sets into the model's (codes outside 1..255 and repeats are dropped, the codes sorted), so
// no job ever sees a value the pages could not have set.
class ReadFields {
  public:
    explicit ReadFields(BinaryReader& r) : r_(r) {}

    void int32(std::int32_t& field, std::int32_t, IntRange range = kAnyValue) {
        field = range.clamp(r_.int32());
    }
    void byte(std::uint8_t& field, std::uint8_t) { field = r_.u8(); }
    void flag(bool& field, bool) { field = r_.u8() != 0; }
    void flagOfOne(bool& field, bool) { field = r_.u8() == 1; }
    void text(std::string& field) { field = r_.string(); }
    // The file's sets replace the ones the object held. Counts the rest of the file cannot hold
    // mark it damaged before anything is allocated for them.
    void sets(std::vector<CharacterSet>& sets) {
        sets.clear();
        const std::int32_t setCount = r_.int32();
        if (!r_.ok() || setCount < 0 ||
            static_cast<std::size_t>(setCount) > r_.remaining() / kSmallestSetRecord) {
            damaged_ = true;
            return;
        }
        for (std::int32_t i = 0; i < setCount && r_.ok() && !damaged_; ++i) {
            CharacterSet set;
            set.name = r_.string();
            set.minCount = kSetMinCountRange.clamp(r_.int32());
            const std::int32_t charCount = r_.int32();
            set.selected = r_.u8();
            if (!r_.ok() || charCount < 0 || static_cast<std::size_t>(charCount) > r_.remaining() / 4) {
                damaged_ = true;
                return;
            }
            set.codes.reserve(static_cast<std::size_t>(charCount));
            for (std::int32_t c = 0; c < charCount; ++c) set.codes.push_back(r_.int32());
            set.codes = sortedValidCodes(std::move(set.codes));
            sets.push_back(std::move(set));
        }
    }
    bool whole() const { return r_.ok() && !damaged_; }

  private:
    BinaryReader& r_;
    bool damaged_ = false;
};

void reportError(UserPrompt& prompt, const std::string& text) {
    prompt.report(Severity::error, text);
}

}  // namespace

void setDefaultSettings(SavedSettings& settings) {
    DefaultFields defaults;
    visitLayout(defaults, settings);
}

std::filesystem::path settingsFilePath(const DataFiles& files) {
    return files.installFolder / "settings.dat";
}

std::string serializeSettings(const SavedSettings& s) {
    WrittenFields fields;
    fields.writer().raw(kSettingsHeader);
    fields.writer().u8(0);
    visitLayout(fields, s);
    return fields.writer().take();
}

SettingsParse parseSettings(std::string_view bytes, SavedSettings& target) {
    BinaryReader r(bytes);
    const std::string_view header = r.raw(kHeaderBytes);
    if (!r.ok() || header.substr(0, kSettingsHeader.size()) != kSettingsHeader || header.back() != '\0')
        return SettingsParse::WrongHeader;

    SavedSettings s = target;
    ReadFields fields(r);
    visitLayout(fields, s);
    if (!fields.whole()) return SettingsParse::Damaged;
    target = std::move(s);
    return SettingsParse::Ok;
}

bool loadSettings(SavedSettings& settings, DataFiles& files, UserPrompt& prompt) {
    FileResult result;
    const auto bytes =
        readWholeFile(settingsFilePath(files), result, std::size_t{64} << 20, *files.fileSystem);
    if (!bytes) noticeReplacementBeside(settingsFilePath(files), result);
    if (!bytes && result.absent) {
        setDefaultSettings(settings);
        files.settingsFileMissing = true;
        return false;
    }
    // Only a missing file gives the defaults: one that is there but cannot be read may be whole.
    if (!bytes) {
        files.settingsFileUnread = true;
        files.dataFileUnreadable = true;
        reportError(prompt, fileFailureText(result));
        return false;
    }
    if (parseSettings(*bytes, settings) != SettingsParse::Ok) {
        files.settingsFileUnread = true;
        reportError(prompt, kWrongSettingsMessage);
        return false;
    }
    files.settingsFileUnread = false;
    return true;
}

bool saveSettings(const SavedSettings& settings, DataFiles& files, UserPrompt& prompt) {
    const std::filesystem::path path = settingsFilePath(files);
    if (files.settingsFileUnread) {
        if (const FileResult kept = keepAsideBeforeReplacing(path, *files.fileSystem); !kept.ok) {
            reportError(prompt, fileFailureText(kept));
            return false;
        }
    }
    // The new file must read back as a whole settings file before it replaces the old one.
    const ReadBackCheck readBack = [](std::string_view bytes) {
        SavedSettings check;
        return parseSettings(bytes, check) == SettingsParse::Ok;
    };
    const FileResult result =
        writeFileAtomically(path, serializeSettings(settings), readBack, *files.fileSystem);
    if (!result.ok) {
        reportError(prompt, fileFailureText(result));
        return false;
    }
    files.settingsFileUnread = false;
    files.settingsFileMissing = false;
    return true;
}
