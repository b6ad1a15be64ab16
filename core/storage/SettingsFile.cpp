#include "core/storage/SettingsFile.h"

#include <algorithm>

#include "core/engine/GeneratorLimits.h"
#include "core/storage/BinaryReader.h"
#include "core/storage/FileIO.h"

namespace {

constexpr std::size_t kHeaderBytes = 37;  // the header text and its zero byte
// The smallest character set record: empty name, minCount, charCount, selected.
constexpr std::size_t kSmallestSetRecord = 4 + 4 + 4 + 1;

// Flags held in 32-bit fields are stored as their low byte; a load sets only that byte.
void setLowByte(std::int32_t& field, std::uint8_t byte) {
    field = static_cast<std::int32_t>((static_cast<std::uint32_t>(field) & ~0xFFu) | byte);
}
std::uint8_t lowByte(std::int32_t field) {
    return static_cast<std::uint8_t>(field & 0xFF);
}

void reportError(UserPrompt& prompt, const std::string& text) {
    prompt.report(Severity::error, text);
}

}  // namespace

std::filesystem::path settingsFilePath(const AppSettings& settings) {
    return settings.installFolder / "settings.dat";
}

std::string serializeSettings(AppSettings& s) {
    BinaryWriter w;
    w.raw(kSettingsHeader);
    w.u8(0);
    for (std::int32_t v :
         {s.windowLeft, s.windowTop, s.windowWidth, s.windowHeight, s.windowShowCommand, s.leftPanelWidth})
        w.int32(v);
    w.u8(s.startWithWindows);
    w.u8(s.protectWithPassword);
    w.u8(s.reservedFlag1);
    w.string(s.accessPasswordHash);
    w.u8(s.reservedFlag2);
    w.int32(s.reservedInt1);
    w.int32(s.generateHotKey);
    w.int32(s.fillFormHotKey);
    w.int32(s.fillSubmitHotKey);
    w.int32(s.reservedInt2);
    w.int32(s.reservedInt3);
    for (std::uint8_t flag : s.reservedFlags3) w.u8(flag);
    w.int32(s.passwordLength);
    for (std::uint8_t flag : s.reservedFlags4) w.u8(flag);
    w.int32(s.reservedInt4);
    w.u8(lowByte(s.encryptStoredPasswords));
    w.string(s.verifierSalt);
    w.string(s.keySalt);
    w.string(s.ivSalt);
    w.string(s.encryptionVerifier);
    w.int32(s.verifierSeed);
    w.int32(s.keySeed);
    w.int32(s.ivSeed);
    // The count written is the number of records that follow, so the file always reads back.
    s.setCount = static_cast<std::int32_t>(s.characterSets.size());
    w.int32(s.setCount);
    for (CharacterSet& set : s.characterSets) {
        set.charCount = static_cast<std::int32_t>(set.codes.size());
        w.string(set.name);
        w.int32(set.minCount);
        w.int32(set.charCount);
        w.u8(set.selected);
        for (std::int32_t code : set.codes) w.int32(code);
    }
    w.int32(s.builtInSetCount);
    w.u8(lowByte(s.excludeDuplicateCharacters));
    w.u8(lowByte(s.excludeDuplicatePasswords));
    w.u8(lowByte(s.excludeDuplicateDigits));
    w.u8(lowByte(s.excludeDuplicateNumbers));
    w.int32(s.lowerLimit);
    w.int32(s.upperLimit);
    w.int32(s.reservedInt5);
    w.int32(s.numberDigits);
    return w.take();
}

// A hand-edited file may hold any value: the generator's fields and the sets are brought into
// the model's ranges as they are read (codes outside 1..255 and repeats are dropped, the codes
// sorted), so no job ever sees a value the pages could not have set.
SettingsParse parseSettings(std::string_view bytes, AppSettings& target) {
    BinaryReader r(bytes);
    const std::string_view header = r.raw(kHeaderBytes);
    if (!r.ok() || header.substr(0, kSettingsHeader.size()) != kSettingsHeader || header.back() != '\0')
        return SettingsParse::WrongHeader;

    AppSettings s = target;
    // The file's sets replace the ones the object held, as every other field is replaced.
    s.characterSets.clear();
    s.windowLeft = r.int32();
    s.windowTop = r.int32();
    s.windowWidth = r.int32();
    s.windowHeight = r.int32();
    s.windowShowCommand = r.int32();
    s.leftPanelWidth = r.int32();
    s.startWithWindows = r.u8();
    s.protectWithPassword = r.u8();
    s.reservedFlag1 = r.u8();
    s.accessPasswordHash = r.string();
    s.reservedFlag2 = r.u8();
    s.reservedInt1 = r.int32();
    s.generateHotKey = r.int32();
    s.fillFormHotKey = r.int32();
    s.fillSubmitHotKey = r.int32();
    s.reservedInt2 = r.int32();
    s.reservedInt3 = r.int32();
    for (std::uint8_t& flag : s.reservedFlags3) flag = r.u8();
    s.passwordLength = kPasswordLengthRange.clamp(r.int32());
    for (std::uint8_t& flag : s.reservedFlags4) flag = r.u8();
    s.reservedInt4 = r.int32();
    setLowByte(s.encryptStoredPasswords, r.u8());
    s.verifierSalt = r.string();
    s.keySalt = r.string();
    s.ivSalt = r.string();
    s.encryptionVerifier = r.string();
    s.verifierSeed = r.int32();
    s.keySeed = r.int32();
    s.ivSeed = r.int32();

    const std::int32_t setCount = r.int32();
    if (!r.ok() || setCount < 0 || static_cast<std::size_t>(setCount) > r.remaining() / kSmallestSetRecord)
        return SettingsParse::Damaged;
    for (std::int32_t i = 0; i < setCount && r.ok(); ++i) {
        CharacterSet set;
        set.name = r.string();
        set.minCount = kSetMinCountRange.clamp(r.int32());
        const std::int32_t charCount = r.int32();
        set.selected = r.u8();
        if (!r.ok() || charCount < 0 || static_cast<std::size_t>(charCount) > r.remaining() / 4)
            return SettingsParse::Damaged;
        set.codes.reserve(static_cast<std::size_t>(charCount));
        for (std::int32_t c = 0; c < charCount; ++c) set.codes.push_back(r.int32());
        set.codes = sortedValidCodes(std::move(set.codes));
        set.charCount = static_cast<std::int32_t>(set.codes.size());
        s.characterSets.push_back(std::move(set));
    }
    s.setCount = static_cast<std::int32_t>(s.characterSets.size());
    s.builtInSetCount = std::clamp(r.int32(), 0, s.setCount);
    setLowByte(s.excludeDuplicateCharacters, r.u8());
    setLowByte(s.excludeDuplicatePasswords, r.u8());
    setLowByte(s.excludeDuplicateDigits, r.u8());
    setLowByte(s.excludeDuplicateNumbers, r.u8());
    s.lowerLimit = kLowerLimitRange.clamp(r.int32());
    s.upperLimit = kUpperLimitRange.clamp(r.int32());
    s.reservedInt5 = r.int32();
    s.numberDigits = kNumberDigitsRange.clamp(r.int32());
    if (!r.ok()) return SettingsParse::Damaged;
    target = std::move(s);
    return SettingsParse::Ok;
}

bool loadSettings(AppSettings& settings, UserPrompt& prompt) {
    FileResult result;
    const auto bytes = readWholeFile(settingsFilePath(settings), result, std::size_t{64} << 20);
    if (!bytes && result.absent) {
        settings.setDefaults();
        settings.settingsFileMissing = true;
        return false;
    }
    // Only a missing file gives the defaults: one that is there but cannot be read may be whole.
    if (!bytes) {
        settings.settingsFileUnread = true;
        settings.dataFileUnreadable = true;
        reportError(prompt, fileFailureText(result));
        return false;
    }
    if (parseSettings(*bytes, settings) != SettingsParse::Ok) {
        settings.settingsFileUnread = true;
        reportError(prompt, kWrongSettingsMessage);
        return false;
    }
    settings.settingsFileUnread = false;
    return true;
}

bool saveSettings(AppSettings& settings, UserPrompt& prompt) {
    const std::filesystem::path path = settingsFilePath(settings);
    if (settings.settingsFileUnread) {
        if (const FileResult kept = keepAsideBeforeReplacing(path); !kept.ok) {
            reportError(prompt, fileFailureText(kept));
            return false;
        }
    }
    // The new file must read back as a whole settings file before it replaces the old one.
    const ReadBackCheck readBack = [](std::string_view bytes) {
        AppSettings check;
        return parseSettings(bytes, check) == SettingsParse::Ok;
    };
    const FileResult result = writeFileAtomically(path, serializeSettings(settings), readBack);
    if (!result.ok) {
        reportError(prompt, fileFailureText(result));
        return false;
    }
    settings.settingsFileUnread = false;
    settings.settingsFileMissing = false;
    return true;
}
