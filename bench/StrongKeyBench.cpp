// What one password guess costs in each format of the stored passwords: the strong format's Argon2id
// derivation at this machine's setup parameters (time, and the peak memory it takes), and the
// compatible format's verifier check.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "core/storage/Passwords.h"
#include "core/storage/StrongKey.h"

namespace {

// A figure of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 where there is none.
double statusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

// Writing 5 to clear_refs sets the peak resident size back to the current one, so the peak after a
// derivation is the derivation's own.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void strongKeyDerivation(benchmark::State& state) {
    const Argon2Parameters setup = setupArgon2Parameters();
    const std::array<std::uint8_t, kStrongSaltBytes> salt{7};
    double peakKiB = 0;
    for (auto _ : state) {
        resetPeakMemory();
        const double before = statusKiB("VmRSS");
        auto key = StrongKey::derive("correct horse battery staple", salt, setup);
        if (!key) state.SkipWithError("the derivation failed");
        peakKiB = std::max(peakKiB, statusKiB("VmHWM") - before);
        benchmark::DoNotOptimize(key);
    }
    state.counters["memory_MiB"] = setup.memoryKiB / 1024.0;
    state.counters["passes"] = setup.passes;
    state.counters["lanes"] = setup.lanes;
    state.counters["peak_MiB"] = peakKiB / 1024.0;
}

void compatibleVerifierCheck(benchmark::State& state) {
    SavedSettings settings;
    DataFiles files;
    StoredPasswordsKeys keys;
    establishEncryption(settings, keys, "correct horse battery staple");
    for (auto _ : state)
        benchmark::DoNotOptimize(checkStoredPasswordsPassword(settings, files, keys, "wrong guess"));
}

}  // namespace

BENCHMARK(strongKeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(compatibleVerifierCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
