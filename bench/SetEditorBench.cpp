// Speed of the set editor's code handling at its largest: all 255 codes, added again as a range,
// normalized, cut into runs and written out in both forms.
#include <benchmark/benchmark.h>

#include <numeric>

#include "core/engine/CharacterCodes.h"

namespace {

std::vector<std::int32_t> allCodes() {
    std::vector<std::int32_t> codes(255);
    std::iota(codes.begin(), codes.end(), 1);
    return codes;
}

// Adding the range 1..255 to a set that already holds every code, then normalizing.
void addFullRangeAndNormalize(benchmark::State& state) {
    const std::vector<std::int32_t> full = allCodes();
    for (auto _ : state) {
        std::vector<std::int32_t> codes = full;
        appendEntered(codes, 1, 255, true);
        normalizeCodes(codes);
        benchmark::DoNotOptimize(codes.data());
    }
}
BENCHMARK(addFullRangeAndNormalize)->Unit(benchmark::kMicrosecond);

// The rows the list shows: one run for all codes, 128 rows for every other code.
void rowsInBothForms(benchmark::State& state) {
    std::vector<std::int32_t> codes = allCodes();
    if (state.range(0) == 2) std::erase_if(codes, [](std::int32_t code) { return code % 2 == 0; });
    for (auto _ : state) {
        for (CodeForm form : {CodeForm::symbolic, CodeForm::ascii})
            for (const CodeRun& run : codeRuns(codes)) benchmark::DoNotOptimize(formatRun(codes, run, form));
    }
    state.counters["rows"] = static_cast<double>(codeRuns(codes).size());
}
BENCHMARK(rowsInBothForms)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
