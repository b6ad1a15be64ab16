// The strength of the rules is shown as they change, so it must come at once: the largest length
// with every set ticked, each with a minimum, with and without the neighbour rule, and the largest
// run that excludes duplicate passwords.
#include <benchmark/benchmark.h>

#include "core/JobOptions.h"
#include "core/SavedSettings.h"
#include "core/engine/RuleStrength.h"
#include "core/storage/SettingsFile.h"

namespace {

PasswordJobOptions largestRules(bool noEqualNeighbours, std::int32_t count) {
    SavedSettings settings;
    setDefaultSettings(settings);
    PasswordJobOptions options = passwordJobOptions(settings, count);
    options.passwordLength = 1024;
    options.excludeDuplicatePasswords = count > 1;
    options.excludeDuplicateCharacters = noEqualNeighbours;
    for (CharacterSet& set : options.characterSets) set.selected = 1;
    return options;
}

void strength(benchmark::State& state, bool noEqualNeighbours, std::int32_t count) {
    const PasswordJobOptions options = largestRules(noEqualNeighbours, count);
    for (auto _ : state) benchmark::DoNotOptimize(ruleStrength(options).bits);
}

}  // namespace

BENCHMARK_CAPTURE(strength, all_sets_1024, false, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(strength, all_sets_1024_no_equal_neighbours, true, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(strength, all_sets_1024_run_of_99999, true, 99999)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
