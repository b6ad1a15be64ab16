// The CSV import: the RFC 4180 reader, the heading's layout and the rows' records, with the
// duplicate check; then the Chrome/Edge export of what was read, which must read back the same.
#include <cstddef>
#include <cstdint>

#include "core/storage/CsvFile.h"

namespace {

// Skips the rows it cannot take, as a user who says Yes.
class YesPrompt final : public UserPrompt {
  public:
    void showMessageBox(std::string_view, std::string_view, std::string_view, PromptIcon) override {}
    bool askYesNo(std::string_view, std::string_view, std::string_view, PromptIcon) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CsvReader reader(bytes);
    std::vector<std::string> fields;
    std::size_t rows = 0;
    for (CsvReader::Step step; (step = reader.next(fields)) == CsvReader::Step::Row;) {
        if (++rows != reader.row() || fields.empty()) __builtin_trap();
        for (const std::string& field : fields)
            if (field.size() > kCsvFieldLimit) __builtin_trap();
    }

    StoredPasswordList list;
    YesPrompt prompt;
    CsvImportSummary summary;
    if (appendCsvStoredPasswords(list, bytes, "fuzz.csv", prompt, summary)) {
        if (summary.added != list.size()) __builtin_trap();
        for (const StoredPassword& record : list)
            if (record.password.empty()) __builtin_trap();
        const std::string exported = csvExportBytes(list);
        if (!csvExportReadsBack(list, exported)) __builtin_trap();
    }
    return 0;
}
