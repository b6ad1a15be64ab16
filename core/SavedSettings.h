#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/CharacterSet.h"

// The settings that survive a restart: exactly the fields of settings.dat, in the order of its
// layout (storage/SettingsFile.cpp describes the layout once, with each field's default and the
// range it is read into). Constructed, every field is zero or empty and there are no sets.
struct SavedSettings {
    // Main window placement.
    std::int32_t windowLeft = 0;
    std::int32_t windowTop = 0;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    std::int32_t windowShowCommand = 0;  // 0: the window was hidden at exit
    std::int32_t leftPanelWidth = 0;

    // Options and protection.
    bool startWithWindows = false;
    bool protectWithPassword = false;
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
    bool encryptStoredPasswords = false;
    std::string verifierSalt;
    std::string keySalt;
    std::string ivSalt;
    std::string encryptionVerifier;
    std::int32_t verifierSeed = 0;
    std::int32_t keySeed = 0;
    std::int32_t ivSeed = 0;

    // Character sets, in the order the rules page shows and the generator visits them; the file
    // stores their count.
    std::vector<CharacterSet> characterSets;
    std::int32_t builtInSetCount = 0;

    bool excludeDuplicateCharacters = false;
    bool excludeDuplicatePasswords = false;
    bool excludeDuplicateDigits = false;
    bool excludeDuplicateNumbers = false;
    std::int32_t lowerLimit = 0;
    std::int32_t upperLimit = 0;
    std::int32_t reservedInt5 = 0;
    std::int32_t numberDigits = 0;
};

// Hot key Ctrl+Shift+G in the hot-key-control encoding.
inline constexpr std::int32_t kDefaultGenerateHotKey = (0x47 << 16) | 0x03;
