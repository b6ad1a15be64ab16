/*
 * Puts every saved setting back to its starting value, leaving the state of the data files in
 * `files` untouched.
 */
#include "core/AppSettings.h"

void AppSettings::setDefaults() {
    windowLeft = 20;
    windowTop = 20;
    windowWidth = 600;
    windowHeight = 450;
    windowShowCommand = 1;
    leftPanelWidth = 180;

    startWithWindows = 1;
    protectWithPassword = 0;
    reservedFlag1 = 0;
    accessPasswordHash.clear();
    reservedFlag2 = 0;
    reservedInt1 = 0;

    generateHotKey = kDefaultGenerateHotKey;
    fillFormHotKey = 0;
    fillSubmitHotKey = 0;
    reservedInt2 = 1000;
    reservedInt3 = 9;
    reservedFlags3[0] = reservedFlags3[1] = reservedFlags3[2] = 1;

    passwordLength = 12;
    reservedFlags4[0] = reservedFlags4[1] = reservedFlags4[2] = 1;
    reservedInt4 = 0;

    // The flag, salts, verifier and seeds are reset together, so no material of an earlier
    // encryption setup stays behind once encryption is off.
    encryptStoredPasswords = 0;
    verifierSalt.clear();
    keySalt.clear();
    ivSalt.clear();
    encryptionVerifier.clear();
    verifierSeed = keySeed = ivSeed = 0;

    // Replaces whatever sets the object held: called twice, it still leaves the four.
    characterSets = defaultCharacterSets();
    setCount = static_cast<std::int32_t>(characterSets.size());
    builtInSetCount = 4;

    excludeDuplicateCharacters = 0;
    excludeDuplicatePasswords = 0;
    excludeDuplicateDigits = 0;
    excludeDuplicateNumbers = 0;
    lowerLimit = 0;
    // One below the 32-bit maximum: the range 0..2147483646 holds 2147483647 numbers, a count that
    // still fits a signed 32-bit integer.
    upperLimit = 2147483646;
    reservedInt5 = 0;
    numberDigits = 6;
}
