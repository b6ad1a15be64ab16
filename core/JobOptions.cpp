#include "core/JobOptions.h"

PasswordJobOptions passwordJobOptions(const AppSettings& settings, std::int32_t count) {
    PasswordJobOptions options;
    options.passwordLength = settings.passwordLength;
    options.passwordCount = count;
    options.excludeDuplicatePasswords = settings.excludeDuplicatePasswords == 1;
    options.excludeDuplicateCharacters = settings.excludeDuplicateCharacters == 1;
    options.characterSets = settings.characterSets;
    return options;
}

NumberJobOptions numberJobOptions(const AppSettings& settings, std::int32_t count, bool rangeMode) {
    NumberJobOptions options;
    options.rangeMode = rangeMode;
    options.lowerLimit = settings.lowerLimit;
    options.upperLimit = settings.upperLimit;
    options.numberDigits = settings.numberDigits;
    options.numberCount = count;
    options.excludeDuplicateNumbers = settings.excludeDuplicateNumbers == 1;
    options.excludeDuplicateDigits = settings.excludeDuplicateDigits == 1;
    return options;
}
