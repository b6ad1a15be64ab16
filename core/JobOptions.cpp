/*
 * Builds the options of a password or number job from the saved settings, as they stand and
 * without range checks. The count and the number mode come from the caller, as the settings hold
 * neither.
 */
#include "core/JobOptions.h"

PasswordJobOptions passwordJobOptions(const SavedSettings& settings, std::int32_t count) {
    PasswordJobOptions options;
    options.passwordLength = settings.passwordLength;
    options.passwordCount = count;
    options.excludeDuplicatePasswords = settings.excludeDuplicatePasswords;
    options.excludeDuplicateCharacters = settings.excludeDuplicateCharacters;
    options.characterSets = settings.characterSets;
    return options;
}

NumberJobOptions numberJobOptions(const SavedSettings& settings, std::int32_t count, bool rangeMode) {
    NumberJobOptions options;
    options.rangeMode = rangeMode;
    // The limits and the digit count are both filled in, whichever mode rangeMode selects.
    options.lowerLimit = settings.lowerLimit;
    options.upperLimit = settings.upperLimit;
    options.numberDigits = settings.numberDigits;
    options.numberCount = count;
    options.excludeDuplicateNumbers = settings.excludeDuplicateNumbers;
    options.excludeDuplicateDigits = settings.excludeDuplicateDigits;
    return options;
}
