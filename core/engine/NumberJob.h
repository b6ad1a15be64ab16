#pragma once

#include <cstdint>
#include <string>

#include "core/engine/JobHost.h"
#include "core/engine/JobOutput.h"
#include "core/engine/JobParts.h"
#include "core/engine/RandomSource.h"

// What a number job reads, copied when the job starts.
struct NumberJobOptions {
    bool rangeMode = true;  // between the limits; false: numbers of numberDigits digits
    std::int32_t lowerLimit = 0;
    std::int32_t upperLimit = 2147483646;
    std::int32_t numberDigits = 6;
    std::int32_t numberCount = 1;
    bool excludeDuplicateNumbers = false;
    bool excludeDuplicateDigits = false;
};

inline constexpr const char* kWrongNumberRangeWarning = "Wrong number range";
inline constexpr const char* kDuplicateNumbersQuestion =
    "According to selected settings some of numbers will be duplicate. Do you want to continue?";

// Runs a whole number job and returns its text: every number followed by CR LF. A large job from
// the secure source is made in parts on the processor's cores (`split`).
std::string runNumberJob(const NumberJobOptions& options, IndexSource& source, JobHost& host,
                         JobSplit split = {});
// The same job, its text handed to `output` in pieces as it is made.
void runNumberJob(const NumberJobOptions& options, IndexSource& source, JobHost& host,
                  const JobOutput& output, JobSplit split = {});
// The same, each piece converted as the output asks before it is written.
void runNumberJob(const NumberJobOptions& options, IndexSource& source, JobHost& host,
                  const ConvertingOutput& output, JobSplit split = {});
