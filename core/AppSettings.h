#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/CharacterSet.h"

class StrongKey;

// The program's one settings and data object. Persisted fields are written to settings.dat in
// declaration order of the file layout (see storage/SettingsFile.cpp); the rest live in memory only.
struct AppSettings {
    // Main window placement.
    std::int32_t windowLeft = 0;
    std::int32_t windowTop = 0;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    std::int32_t windowShowCommand = 0;  // 0: the window was hidden at exit
    std::int32_t leftPanelWidth = 0;

    // Options and protection.
    std::uint8_t startWithWindows = 0;
    std::uint8_t protectWithPassword = 0;
    std::uint8_t reservedFlag1 = 0;
    std::string accessPasswordHash;
    std::uint8_t reservedFlag2 = 0;
    std::int32_t reservedInt1 = 0;

    // Hot keys: virtual-key code in bits 16..31, hot-key-control modifier flags in bits 0..15.
    std::int32_t generateHotKey = 0;
    std::int32_t fillFormHotKey = 0;
    std::int32_t fillSubmitHotKey = 0;
    std::int32_t reservedInt2 = 0;
    std::int32_t reservedInt3 = 0;
    std::uint8_t reservedFlags3[3] = {0, 0, 0};

    // Generator options (passwords).
    std::int32_t passwordLength = 0;
    std::uint8_t reservedFlags4[3] = {0, 0, 0};
    std::int32_t reservedInt4 = 0;

    // Stored-passwords encryption material.
    std::int32_t encryptStoredPasswords = 0;
    std::string verifierSalt;
    std::string keySalt;
    std::string ivSalt;
    std::string encryptionVerifier;
    std::int32_t verifierSeed = 0;
    std::int32_t keySeed = 0;
    std::int32_t ivSeed = 0;

    // Character sets; setCount always equals characterSets.size().
    std::int32_t setCount = 0;
    std::vector<CharacterSet> characterSets;
    std::int32_t builtInSetCount = 0;

    std::int32_t excludeDuplicateCharacters = 0;
    std::int32_t excludeDuplicatePasswords = 0;
    std::int32_t excludeDuplicateDigits = 0;
    std::int32_t excludeDuplicateNumbers = 0;
    std::int32_t lowerLimit = 0;
    std::int32_t upperLimit = 0;
    std::int32_t reservedInt5 = 0;
    std::int32_t numberDigits = 0;

    // ---- memory only ----
    std::int32_t passwordCount = 1;
    std::int32_t numberCount = 1;
    std::int32_t numberMode = 0;    // 1: range mode, anything else: length mode
    std::int32_t requestedJob = 0;  // 1 password job, 2 number job
    std::int32_t runningJob = 0;    // 0 none, 1 password worker, 2 number worker
    std::string resultText;

    // Stored passwords: three parallel lists, record i is entry i of each.
    std::int32_t storedPasswordCount = 0;
    std::vector<std::string> nameLoginList;
    std::vector<std::string> passwordList;
    std::vector<std::string> urlList;

    std::string storedPasswordsKey;  // 64 hex digits while known
    std::string storedPasswordsIv;
    std::shared_ptr<const StrongKey> strongKey;  // the strong format's key while known
    std::int32_t storageMode = -1;               // 1: forms.dat is written encrypted; -1: plain
    std::int32_t passwordPromptPurpose = 0;      // 0 access password, 1 stored-passwords password

    bool settingsFileMissing = false;
    // A settings.dat or forms.dat exists that was not read: it is kept aside before it is replaced.
    bool settingsFileUnread = false;
    bool formsFileUnread = false;
    // forms.dat was read but holds bytes the list does not (after its last record): kept aside too.
    bool formsFileToKeep = false;
    // settings.dat or forms.dat exists and could not be read at all (the system refused, or it is a
    // folder, device, pipe or link to nothing). Unlike a damaged file, which is kept aside before it
    // is replaced, such a file may be whole: the program does not start on it.
    bool dataFileUnreadable = false;
    std::filesystem::path installFolder;
    std::filesystem::path formsFilePath;

    // Gives every field its default; the character sets become the four default ones.
    void setDefaults();
};

// Hot key Ctrl+Shift+G in the hot-key-control encoding.
inline constexpr std::int32_t kDefaultGenerateHotKey = (0x47 << 16) | 0x03;
