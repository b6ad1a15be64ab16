// The stored passwords list at 100,000 records: deleting 1,000 selected records, importing a file
// of 100,000 records (the program's layout and CSV), and the page's filter answering one keystroke.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/StoredPasswordsView.h"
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
        StoredPasswordList source;
        fill(source, kRecords);
        DataFiles elsewhere;
        savePlainStoredPasswords(source, elsewhere, file, prompt);
    }
    for (auto _ : state) {
        StoredPasswordList list;
        if (!importStoredPasswordsFromFile(list, ListFormat::Plain, file, ImportLayout::WithHeader, prompt))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(list.size());
    }
    std::filesystem::remove(file);
}
BENCHMARK(importOneHundredThousand)->Unit(benchmark::kMillisecond);

// One keystroke in the filter box: the text typed so far, one more letter each time, over every
// record's Name/Login and Url (each keystroke of "site4" narrows the rows further; "reused" shows
// the shared passwords). The list sorted by Name/Login, as the filter keeps the order.
void filterKeystrokeAtOneHundredThousand(benchmark::State& state) {
    StoredPasswordList list;
    fill(list, kRecords);
    StoredPasswordsView view(list);
    view.recordsChanged();
    view.sortBy(RecordColumn::NameLogin, false);
    const std::string_view typed[] = {"s", "si", "sit", "site", "site4", "site42", "xyz", "reused", ""};
    std::size_t next = 0;
    for (auto _ : state) {
        view.filter(typed[next]);
        next = (next + 1) % std::size(typed);
        benchmark::DoNotOptimize(view.rows().size());
    }
}
BENCHMARK(filterKeystrokeAtOneHundredThousand)->Unit(benchmark::kMillisecond);

// A click on a heading: the order of 100,000 records by Name/Login.
void sortOneHundredThousandByName(benchmark::State& state) {
    StoredPasswordList list;
    fill(list, kRecords);
    StoredPasswordsView view(list);
    view.recordsChanged();
    bool descending = false;
    for (auto _ : state) {
        view.sortBy(RecordColumn::NameLogin, descending = !descending);
        benchmark::DoNotOptimize(view.rows().size());
    }
}
BENCHMARK(sortOneHundredThousandByName)->Unit(benchmark::kMillisecond);

void importOneHundredThousandFromCsv(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tokenwerk-import-bench.csv";
    SilentPrompt prompt;
    {
        StoredPasswordList source;
        fill(source, kRecords);
        DataFiles elsewhere;
        exportStoredPasswordsToFile(source, elsewhere, file, prompt);
    }
    for (auto _ : state) {
        StoredPasswordList list;
        CsvImportSummary summary;
        if (!importCsvStoredPasswordsFromFile(list, ListFormat::Plain, file, prompt, summary))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(list.size());
    }
    std::filesystem::remove(file);
}
BENCHMARK(importOneHundredThousandFromCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
