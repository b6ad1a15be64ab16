#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/CharacterSet.h"
#include "core/engine/JobHost.h"
#include "core/engine/JobOutput.h"
#include "core/engine/JobParts.h"
#include "core/engine/RandomSource.h"

// What a password job reads, copied when the job starts so that edits made while it runs
// cannot change it.
struct PasswordJobOptions {
    std::int32_t passwordLength = 12;
    std::int32_t passwordCount = 1;
    bool excludeDuplicatePasswords = false;
    bool excludeDuplicateCharacters = false;
    std::vector<CharacterSet> characterSets;
};

// How many times a password that came before is drawn again before the job asks what to do.
inline constexpr int kPasswordRebuildAttempts = 50;

inline constexpr const char* kPasswordTooShortWarning =
    "Password length is not enough to generate password(s) according to 'Password Generator Settings'.";
inline constexpr const char* kNoSetSelectedWarning =
    "Password can't be generated, as no characters sets are selected.";
inline constexpr const char* kDuplicatePasswordsQuestion =
    "According to selected settings some of passwords will be duplicate. Do you want to continue?";
inline constexpr const char* kDuplicatePasswordsOrCharactersQuestion =
    "According to selected settings some of passwords or characters will be duplicate. Do you want to "
    "continue?";

// Runs a whole password job and returns its text: every password followed by CR LF. After a
// warning the text is empty; after a stop or a No it holds the passwords produced so far. The
// last progress position reported is the total. A large job from the secure source is made in
// parts on the processor's cores (`split`), in the same order and under the same rules.
std::string runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host,
                           JobSplit split = {});
// The same job, its text handed to `output` in pieces as it is made: the memory it needs does not
// grow with the number of passwords (beyond 16 bytes of digest each when duplicates are excluded).
void runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host,
                    const JobOutput& output, JobSplit split = {});
// The same, each piece converted as the output asks before it is written.
void runPasswordJob(const PasswordJobOptions& options, IndexSource& source, JobHost& host,
                    const ConvertingOutput& output, JobSplit split = {});
