// Saving and loading a large encrypted list, and setting up encryption.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/UserPrompt.h"
#include "core/storage/Passwords.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

// Times writing and reading back 10,000 encrypted records, and the setup of encryption by itself.
// A fixture makes a temporary folder, derives the keys and fills the list before the timed loop
// starts, then deletes the folder when the benchmark function returns. Prompts are swallowed and
// questions answered with no, so no run waits for a user.
class SilentPrompt final : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return false; }
};

struct EncryptedFolder {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tokenwerk-storage-bench";
    SavedSettings settings;
    DataFiles files;
    StoredPasswordList list;
    StoredPasswordsKeys keys;
    SilentPrompt prompt;

    // Encryption is established here once, so the settings and keys that a save uses are the same
    // ones a later load gets.
    explicit EncryptedFolder(int records) {
        std::filesystem::create_directories(folder);
        files.installFolder = folder;
        establishEncryption(settings, keys, "benchmark password");
        for (int i = 0; i < records; ++i) {
            const std::string tag = std::to_string(i);
            // Each field is padded to 40 characters and ends in the record's number: record 42
            // gets 38 letters followed by "42". Records therefore differ but have equal size, 120
            // characters each.
            list.insert(list.end(),
                        {{std::string(40 - tag.size(), 'n') + tag, std::string(40 - tag.size(), 'p') + tag,
                          std::string(40 - tag.size(), 'u') + tag}});
        }
    }
    ~EncryptedFolder() { std::filesystem::remove_all(folder); }
};

void saveTenThousandEncrypted(benchmark::State& state) {
    EncryptedFolder bench(10000);
    for (auto _ : state)
        if (!saveEncryptedStoredPasswords(bench.list, bench.settings, bench.files, bench.keys, bench.prompt))
            state.SkipWithError("save failed");
}

void loadTenThousandEncrypted(benchmark::State& state) {
    EncryptedFolder bench(10000);
    // Saved once, outside the timing, to give the loop a file to read.
    saveEncryptedStoredPasswords(bench.list, bench.settings, bench.files, bench.keys, bench.prompt);
    DataFiles files = bench.files;
    StoredPasswordList reader;
    for (auto _ : state) {
        // Emptied before each load, so the count of 10,000 checked below can only come from this
        // pass.
        reader.clear();
        if (!loadEncryptedStoredPasswords(reader, bench.settings, files, bench.keys, bench.prompt) ||
            reader.size() != 10000)
            state.SkipWithError("load failed");
    }
}

void establishEncryptionOnce(benchmark::State& state) {
    SavedSettings settings;
    StoredPasswordsKeys keys;
    for (auto _ : state) establishEncryption(settings, keys, "a new password");
}

}  // namespace

BENCHMARK(saveTenThousandEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(loadTenThousandEncrypted)->Unit(benchmark::kMillisecond);
BENCHMARK(establishEncryptionOnce)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
