// The stored passwords list at 100,000 records: deleting 1,000 selected records, and importing a
// file of 100,000 records.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/UserPrompt.h"
#include "core/storage/ImportExport.h"
#include "core/storage/StoredPasswordEdits.h"
#include "core/storage/StoredPasswordsFile.h"

namespace {

// Times two bulk operations on a list of this many generated records: deleting scattered rows, and
// importing a plain file. The deletion needs a full list every time, so it is rebuilt with the
// clock stopped; the import reads one temporary file, written before its loop and removed after
// it.
constexpr int kRecords = 100000;

class SilentPrompt final : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return false; }
};

void fill(StoredPasswordList& list, int count) {
    for (int i = 0; i < count; ++i)
        list.push_back({"user" + std::to_string(i) + "@example.org", "P4ss-word-" + std::to_string(i),
                        "https://site" + std::to_string(i) + ".example.org/login"});
}

void deleteOneThousandOfOneHundredThousand(benchmark::State& state) {
    std::vector<std::int32_t> rows;
    // Rows 0, 100, 200 up to 99,900: 1,000 rows in ascending order, spread over the whole list.
    for (std::int32_t row = 0; row < kRecords; row += 100) rows.push_back(row);
    for (auto _ : state) {
        state.PauseTiming();
        StoredPasswordList list;
        fill(list, kRecords);
        // The list is destroyed at the end of the loop body, after the clock resumes, so freeing
        // the remaining records is timed too.
        state.ResumeTiming();
        deleteStoredPasswords(list, rows);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(deleteOneThousandOfOneHundredThousand)->Unit(benchmark::kMillisecond);

void importOneHundredThousand(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tokenwerk-import-bench.dat";
    SilentPrompt prompt;
    {
        // This scope frees the source records before the import is timed.
        StoredPasswordList source;
        fill(source, kRecords);
        DataFiles elsewhere;
        savePlainStoredPasswords(source, elsewhere, file, prompt);
    }
    for (auto _ : state) {
        // A new list each time, so every import starts from empty.
        StoredPasswordList list;
        if (!importStoredPasswordsFromFile(list, kPlainStorage, file, ImportLayout::WithHeader, prompt))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(list.size());
    }
    std::filesystem::remove(file);
}
BENCHMARK(importOneHundredThousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
