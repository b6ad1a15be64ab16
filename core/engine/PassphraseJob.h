#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/engine/JobHost.h"
#include "core/engine/JobOutput.h"
#include "core/engine/RandomSource.h"
#include "core/engine/WordList.h"

// How a passphrase is made: words drawn independently and uniformly from a list, joined by the
// separator, the first letter of each upper case when asked, and one digit put before or after a
// word chosen at random when asked.
struct PassphraseRules {
    std::int32_t wordCount = 6;
    std::string separator = "-";  // one character, or empty for none
    bool capitalize = false;
    bool addDigit = false;

    bool operator==(const PassphraseRules&) const = default;
};

// What a passphrase job reads, copied when the job starts.
struct PassphraseJobOptions {
    PassphraseRules rules;
    std::int32_t count = 1;
    bool excludeDuplicatePasswords = false;
    std::shared_ptr<const WordList> words = builtInWordList();
};

// A word with its first letter in upper case (Windows-1252).
std::string capitalized(std::string_view word);

// Runs a whole passphrase job and returns its text: every passphrase followed by CR LF. A job
// that excludes duplicates asks as the password job does when it cannot find a new one; after a
// stop or a No the text holds the passphrases produced so far.
std::string runPassphraseJob(const PassphraseJobOptions& options, IndexSource& source, JobHost& host);
// The same job, its text handed to `output` in pieces as it is made.
void runPassphraseJob(const PassphraseJobOptions& options, IndexSource& source, JobHost& host,
                      const JobOutput& output);
