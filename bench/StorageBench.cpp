// Saving and loading a large encrypted list, and setting up encryption.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/UserPrompt.h"
#include "core/storage/Passwords.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

class SilentPrompt final : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return false; }
};

struct EncryptedFolder {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-storage-bench";
    AppSettings settings;
    StoredPasswordsKeys keys;
    SilentPrompt prompt;

    explicit EncryptedFolder(int records) {
        std::filesystem::create_directories(folder);
        settings.installFolder = folder;
        establishEncryption(settings, keys, "benchmark password");
        for (int i = 0; i < records; ++i) {
            const std::string tag = std::to_string(i);
            settings.storedPasswords.insert(
                settings.storedPasswords.end(),
                {{std::string(40 - tag.size(), 'n') + tag, std::string(40 - tag.size(), 'p') + tag,
                  std::string(40 - tag.size(), 'u') + tag}});
        }
    }
    ~EncryptedFolder() { std::filesystem::remove_all(folder); }
};

void saveTenThousandEncrypted(benchmark::State& state) {
    EncryptedFolder bench(10000);
    for (auto _ : state)
        if (!saveEncryptedStoredPasswords(bench.settings, bench.keys, bench.prompt))
            state.SkipWithError("save failed");
}

void loadTenThousandEncrypted(benchmark::State& state) {
    EncryptedFolder bench(10000);
    saveEncryptedStoredPasswords(bench.settings, bench.keys, bench.prompt);
    AppSettings reader = bench.settings;
    for (auto _ : state) {
        reader.storedPasswords.clear();
        if (!loadEncryptedStoredPasswords(reader, bench.keys, bench.prompt) ||
            reader.storedPasswords.size() != 10000)
            state.SkipWithError("load failed");
    }
}

void establishEncryptionOnce(benchmark::State& state) {
    AppSettings settings;
    StoredPasswordsKeys keys;
    for (auto _ : state) establishEncryption(settings, keys, "a new password");
}

}  // namespace

BENCHMARK(saveTenThousandEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(loadTenThousandEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(establishEncryptionOnce)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
