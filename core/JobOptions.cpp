#include "core/JobOptions.h"

PasswordJobOptions passwordJobOptions(const AppSettings& settings) {
    PasswordJobOptions options;
    options.passwordLength = settings.passwordLength;
    options.passwordCount = settings.passwordCount;
    options.excludeDuplicatePasswords = settings.excludeDuplicatePasswords == 1;
    options.excludeDuplicateCharacters = settings.excludeDuplicateCharacters == 1;
    options.characterSets = settings.characterSets;
    return options;
}

NumberJobOptions numberJobOptions(const AppSettings& settings) {
    NumberJobOptions options;
    options.rangeMode = settings.numberMode == 1;
    options.lowerLimit = settings.lowerLimit;
    options.upperLimit = settings.upperLimit;
    options.numberDigits = settings.numberDigits;
    options.numberCount = settings.numberCount;
    options.excludeDuplicateNumbers = settings.excludeDuplicateNumbers == 1;
    options.excludeDuplicateDigits = settings.excludeDuplicateDigits == 1;
    return options;
}
