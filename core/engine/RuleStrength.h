#pragma once

#include <cstdint>
#include <string>

#include "core/engine/PasswordJob.h"

// How much a password made under the generator's rules is worth: the Shannon entropy, in bits, of
// the distribution the password job draws one password from with the secure source. It comes from
// the rules alone (the sets' sizes and the characters they share, each set's minimum and where its
// characters may fall, the rule against equal neighbours), never from a password's look.
struct RuleStrength {
    // The job's warning when the rules make no password at all (no usable set, or minimums beyond
    // the length); null when they make one.
    const char* warning = nullptr;
    bool generates() const { return warning == nullptr; }
    double bits = 0;
    // False: `bits` is a proven lower bound, shown as "at least".
    bool exact = true;
    // For a run that excludes duplicate passwords (more than one of them): each password's share of
    // the run's entropy, always a lower bound; otherwise the same as `bits`.
    bool perPasswordOfRun = false;
    double runBitsPerPassword = 0;
};

// Closed forms and sums over counts: about a millisecond at the largest length with every set ticked.
RuleStrength ruleStrength(const PasswordJobOptions& options);

// Each value's share of a run of `count` values that excludes duplicates, a lower bound, from the
// entropy `single` of one value and a lower bound `minEntropy` on its min-entropy; redraws as the
// jobs make them (kPasswordRebuildAttempts).
double runShareOfPassword(double single, double minEntropy, std::int32_t count);

// "weak" below 64 bits, "fair" below 80, "strong" below 128, "very strong" from 128.
const char* strengthWord(double bits);

// "131 bits (very strong)", "at least 70 bits (fair)": whole bits, rounded down.
std::string strengthFigure(double bits, bool exact);
