// Speed of the largest jobs the generator pages allow, and of one default password; each largest
// job also streamed (as the command line tool runs it, its text handed on in pieces and dropped),
// beside the yardstick of the machine's limit: the secure source's bytes for as much text.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>

#include <ctime>
#include <memory>
#include <vector>

#include "core/JobOptions.h"
#include "core/SavedSettings.h"
#include "core/crypto/ChaCha20Stream.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"
#include "core/storage/SettingsFile.h"

namespace {

class SilentHost final : public JobHost {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return true; }
    void setProgressRange(std::int32_t) override {}
    void setProgressPosition(std::int32_t) override {}
    bool stopRequested() override { return false; }
};

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Takes each piece and forgets it.
const JobOutput kDiscardingOutput = [](std::string_view text) {
    benchmark::DoNotOptimize(text.data());
    return true;
};

void passwords(benchmark::State& state, std::int32_t count, std::int32_t length, bool duplicates) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.passwordLength = length;
    settings.excludeDuplicatePasswords = duplicates;
    settings.excludeDuplicateCharacters = duplicates;
    const PasswordJobOptions options = passwordJobOptions(settings, count);
    SecureRandom source;
    SilentHost host;
    for (auto _ : state) benchmark::DoNotOptimize(runPasswordJob(options, source, host));
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(count) * length,
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}

void passwordsStreamed(benchmark::State& state, std::int32_t count, std::int32_t length, bool duplicates) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.passwordLength = length;
    settings.excludeDuplicatePasswords = duplicates;
    settings.excludeDuplicateCharacters = duplicates;
    const PasswordJobOptions options = passwordJobOptions(settings, count);
    SecureRandom source;
    SilentHost host;
    for (auto _ : state) runPasswordJob(options, source, host, kDiscardingOutput);
}

// The yardstick: as many bytes as the largest password job's text, from the secure source, by
// each of the keystream's vector paths.
void secureBytes(benchmark::State& state, std::size_t bytes, chacha20::Path path) {
    if (!chacha20::supported(path)) return state.SkipWithError("this processor lacks the path");
    ChaCha20Stream stream(path);
    std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
    for (auto _ : state) {
        for (std::size_t done = 0; done < bytes; done += buffer.size())
            stream.fill(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The processor time OpenSSL's ChaCha20 takes for `bytes` of keystream on this thread.
double openSslKeystreamSeconds(std::uint64_t bytes) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    const unsigned char key[32] = {1, 2, 3}, counterAndNonce[16] = {};
    EVP_EncryptInit_ex(context.get(), EVP_chacha20(), nullptr, key, counterAndNonce);
    std::vector<unsigned char> zeros(std::size_t{1} << 16), keystream(zeros.size() + 64);
    const double start = processSeconds();
    for (std::uint64_t done = 0; done < bytes; done += zeros.size()) {
        int written = 0;
        EVP_EncryptUpdate(context.get(), keystream.data(), &written, zeros.data(),
                          static_cast<int>(zeros.size()));
        benchmark::DoNotOptimize(keystream.data());
    }
    return processSeconds() - start;
}

// The largest plain job as the command line tool runs it, beside its yardstick: OpenSSL's
// ChaCha20 (EVP_chacha20) making as much keystream as the job consumes, in processor time on one
// core. `parts`: 1 measures the engine on one core; 0 (one part per core) adds what sharing the
// job out costs, the processor time of all its threads. The consumption is counted on one run first.
void passwordsAgainstOpenSsl(benchmark::State& state, std::int32_t count, std::int32_t length,
                             unsigned parts) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.passwordLength = length;
    const PasswordJobOptions options = passwordJobOptions(settings, count);
    SilentHost host;
    std::uint64_t consumed = 0;
    {
        SecureRandom counted;
        runPasswordJob(options, counted, host, kDiscardingOutput, JobSplit{1});
        consumed = counted.bytesDrawn();
    }
    SecureRandom source;
    double jobSeconds = 0, yardstickSeconds = 0;
    for (auto _ : state) {
        const double start = processSeconds();
        runPasswordJob(options, source, host, kDiscardingOutput, JobSplit{parts});
        jobSeconds += processSeconds() - start;
        state.PauseTiming();
        yardstickSeconds += openSslKeystreamSeconds(consumed);
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["keystream_MB"] = static_cast<double>(consumed) / 1e6;
    state.counters["job_cpu_ms"] = 1e3 * jobSeconds / runs;
    state.counters["openssl_cpu_ms"] = 1e3 * yardstickSeconds / runs;
    state.counters["ratio"] = jobSeconds / yardstickSeconds;  // target: at most 3 on one core
}

void numbers(benchmark::State& state, std::int32_t count, std::int32_t digits, bool duplicates) {
    SavedSettings settings;
    setDefaultSettings(settings);
    settings.numberDigits = digits;
    settings.excludeDuplicateNumbers = duplicates;
    settings.excludeDuplicateDigits = duplicates;
    const NumberJobOptions options = numberJobOptions(settings, count, false);
    SecureRandom source;
    SilentHost host;
    for (auto _ : state) benchmark::DoNotOptimize(runNumberJob(options, source, host));
}

}  // namespace

// The peak stays meaningful when the largest job is measured first, in a fresh process. A large
// job runs on several threads: its time is the wall's (the processor time of the benchmark's own
// thread would count only the writing).
BENCHMARK_CAPTURE(passwords, largest_plain, 99999, 1024, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(passwords, largest_no_duplicates, 99999, 1024, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(passwordsStreamed, largest_plain, 99999, 1024, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(passwordsStreamed, largest_no_duplicates, 99999, 1024, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(secureBytes, as_much_as_the_largest_text, std::size_t{99999} * 1026,
                  chacha20::fastestPath())
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(secureBytes, avx512, std::size_t{99999} * 1026, chacha20::Path::Avx512)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(secureBytes, avx2, std::size_t{99999} * 1026, chacha20::Path::Avx2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(secureBytes, sse2, std::size_t{99999} * 1026, chacha20::Path::Sse2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(passwordsAgainstOpenSsl, largest_plain_one_core, 99999, 1024, 1u)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);
BENCHMARK_CAPTURE(passwordsAgainstOpenSsl, largest_plain_every_core, 99999, 1024, 0u)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(passwords, one_default, 1, 12, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(numbers, largest_no_duplicates, 99999, 1024, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
// Longer than the bitmap holds: the free positions fall back to the Fenwick tree.
BENCHMARK_CAPTURE(passwords, beyond_the_bitmap, 2000, 4096, false)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
