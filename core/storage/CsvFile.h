#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/StoredPassword.h"
#include "core/UserPrompt.h"

// The CSV files browsers and password managers exchange passwords in (RFC 4180: fields separated
// by commas, a field in double quotes may hold commas, line breaks and doubled quotes; UTF-8 with or
// without a byte-order mark).

// The longest field the reader takes: no field of a password file comes near it, and a hostile
// file cannot make the reader hold one field of its whole size.
inline constexpr std::size_t kCsvFieldLimit = std::size_t{1} << 20;

// Reads the rows of a CSV text one at a time, so no table of the whole file is built.
class CsvReader {
  public:
    explicit CsvReader(std::string_view bytes);

    enum class Step { Row, End, Damaged };
    // The next row's fields into `fields` (its strings wiped first: they held the last row). A text
    // that does not follow the rules stops the reading with Damaged and the reason in problem().
    Step next(std::vector<std::string>& fields);
    // The 1-based number of the row last read (the heading is row 1).
    std::size_t row() const { return row_; }
    // "row 4 opens a quoted field that is never closed"
    const std::string& problem() const { return problem_; }

  private:
    Step damaged(const std::string& what);
    bool readQuoted(std::string& field);
    bool readPlain(std::string& field);
    bool atLineEnd() const;
    void skipLineEnd();

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t row_ = 0;
    std::string problem_;
};

// The wiping of a row's fields, which may hold a password.
void wipeFields(std::vector<std::string>& fields);

// The layouts the import tells apart by their heading row.
enum class CsvLayout { ChromeEdge, Firefox, Bitwarden, KeePassXC, OnePassword };
const char* csvLayoutName(CsvLayout layout);

// What a CSV import did with the file's rows.
struct CsvImportSummary {
    std::size_t added = 0;
    std::size_t skipped = 0;
    std::size_t alreadyThere = 0;
};
// "3 added, 1 skipped, 2 already there"
std::string csvImportSummaryText(const CsvImportSummary& summary);

// Appends the records of the CSV text `bytes` (read from `path`, named in messages) to `list`:
// the login into Name/Login (the title when there is no login), the address into Url, the password
// into Password, text in Windows-1252. Rows without a password and rows with characters the code
// page has no byte for are listed by their row numbers and the user is asked whether to skip them;
// No imports nothing. A record already in the list (or earlier in the file) is not added again.
// A text that cannot be read, or of no known layout, is reported and nothing is appended. True when
// the records were appended.
bool appendCsvStoredPasswords(StoredPasswordList& list, std::string_view bytes,
                              const std::filesystem::path& path, UserPrompt& prompt,
                              CsvImportSummary& summary);

// True when the path's extension is ".csv", in any case: such a file is read and written as CSV.
bool isCsvPath(const std::filesystem::path& path);

// The Chrome/Edge layout of `list` ("name,url,username,password,note", UTF-8, with the heading):
// the name is the address's host, the username the Name/Login, the note empty.
std::string csvExportBytes(const StoredPasswordList& list);
// True when `bytes` read by the CSV reader give back the export of `list`.
bool csvExportReadsBack(const StoredPasswordList& list, std::string_view bytes);

// The host of an address: "www.example.com" for "https://me@www.example.com:8080/a?b"; the address
// itself up to its path when it names no scheme.
std::string hostOfUrl(std::string_view url);
