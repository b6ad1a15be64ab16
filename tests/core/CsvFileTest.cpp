/*
 * Runs CSV import and export of stored passwords on files in a test installation folder, with a
 * prompt that records the boxes shown and gives prepared answers. An import can end in three ways:
 * records added, a question about rows it cannot take, or a refusal that leaves the list as it
 * was. The tests therefore look at the returned value, the list, the summary and the boxes
 * together. Exports are checked by their bytes and by reading them back through the import. Size
 * and memory limits are set on the folder's disk object, which must be passed to the import for
 * them to count.
 */
#include "core/storage/CsvFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/storage/ImportExport.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/CsvSamples.h"
#include "tests/support/Installation.h"

namespace {

// Binary mode keeps \r\n, lone \r and zero bytes as given. The stream is a temporary, so the file
// is flushed and closed by the end of the statement, before an import opens it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Binary mode again, so that line ends can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The fields are login, password and URL in that order, while the CSV rows below have the URL
// first. The record is put in the list before an import to show that the import keeps what was
// there.
const StoredPassword kExisting{"old", "kept", "http://old/"};

}  // namespace

TEST(CsvImport, EachLayoutIsToldByItsHeadingAndGivesItsRecords) {
    for (const CsvSample& sample : csvSamples()) {
        TestInstallation folder;
        folder.add({kExisting});
        writeFile(folder.path("in.csv"), sample.text);
        CsvImportSummary summary;
        ASSERT_TRUE(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain, folder.path("in.csv"),
                                                     folder.prompt, summary))
            << sample.layout;
        // Imported records go after the existing ones, in the order of the file; the comparison
        // depends on both.
        StoredPasswordList expected{kExisting};
        expected.insert(expected.end(), sample.expected.begin(), sample.expected.end());
        EXPECT_EQ(folder.records, expected) << sample.layout;
        // The fixed count means that a new entry in csvSamples() must hold exactly three records,
        // none of them repeated or equal to kExisting.
        EXPECT_EQ(csvImportSummaryText(summary), "3 added, 0 skipped, 0 already there") << sample.layout;
        EXPECT_TRUE(folder.prompt.boxes.empty()) << sample.layout;
    }
}

// A file is refused as a whole: in the zero byte case row 2 is good and row 3 is not, and row 2
// must not reach the list either.
TEST(CsvImport, HostileFilesAreRefusedByNameAndNothingChanges) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // after "FILE " or in the middle of the message
    };
    // The heading counts as row 1, so the first record after it is row 2 in the messages.
    const std::string heading = "name,url,username,password\n";
    // The oversized field comes both plain and quoted, since the 1 MB limit has to hold for either
    // form. The zero byte is added as a string of length 1, because text built from a literal
    // would end at it. The last two cases give just the start of the message that the unknown
    // heading case spells out.
    const Case cases[] = {
        {"unbalanced quote", heading + "a,\"https://a/,b,c\nd,e,f,g\n",
         "cannot be read as CSV: its row 2 opens a quoted field that is never closed."},
        {"text after a closing quote", heading + "a,\"u\"x,b,c\n",
         "cannot be read as CSV: its row 2 has text after the closing quote of a field."},
        {"quote inside a plain field", heading + "a,u\"x,b,c\n",
         "cannot be read as CSV: its row 2 has a quote inside a field that does not begin with one."},
        {"100 MB field", heading + "a,u,b," + std::string(100u << 20, 'p') + "\n",
         "cannot be read as CSV: its row 2 holds a field longer than 1 MB."},
        {"100 MB quoted field", heading + "a,u,b,\"" + std::string(100u << 20, 'p') + "\"\n",
         "cannot be read as CSV: its row 2 holds a field longer than 1 MB."},
        {"zero byte", heading + "a,u,b,c\nd,u,e,p" + std::string(1, '\0') + "q\n",
         "cannot be read as CSV: its row 3 holds a zero byte, which a stored password cannot hold."},
        {"heading only", heading, "holds no passwords after its heading row."},
        {"heading and blank lines", heading + "\r\n\n", "holds no passwords after its heading row."},
        {"unknown heading", "site,user,secret\na,b,c\n",
         "is not the heading of a known CSV layout (Chrome/Edge, Firefox, Bitwarden, KeePassXC or "
         "1Password)."},
        {"empty file", "", "is not the heading of a known CSV layout"},
        {"dat file", "##QuillbrookTokenwerk: Save Forms##\x01", "is not the heading of a known CSV layout"},
    };
    for (const Case& c : cases) {
        TestInstallation folder;
        folder.add({kExisting});
        writeFile(folder.path("bad.csv"), c.text);
        // Starts from counts other than 0, so a refusal that leaves the caller's old summary in
        // place is noticed.
        CsvImportSummary summary{9, 9, 9};
        EXPECT_FALSE(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain,
                                                      folder.path("bad.csv"), folder.prompt, summary))
            << c.what;
        EXPECT_EQ(folder.records, StoredPasswordList{kExisting}) << c.what;
        EXPECT_EQ(summary.added, 0u) << c.what;
        ASSERT_EQ(folder.prompt.boxes.size(), 1u) << c.what;
        const std::string& shown = folder.prompt.boxes[0].text;
        // The output is cut to 300 characters, which keeps a failure readable if a message ever
        // carried file content.
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.what << ": " << shown.substr(0, 300);
        EXPECT_NE(shown.find("bad.csv"), std::string::npos) << c.what;
        EXPECT_TRUE(shown.ends_with("Nothing was imported.")) << c.what;
        EXPECT_EQ(folder.prompt.boxes[0].caption, "Error") << c.what;
    }
}

// \r\n, \n and a lone \r each end a row here, but inside quotes \r\n is data and stays in the
// password. The file stops right after a closing quote, so the last record has to be taken without
// a line end.
TEST(CsvImport, MixedLineEndsAndAQuotedFieldAtTheEndAreRead) {
    TestInstallation folder;
    writeFile(
        folder.path("mixed.csv"),
        "name,url,username,password\r\na,http://a/,l1,p1\nb,http://b/,l2,p2\rc,http://c/,l3,\"p\r\n3\"");
    CsvImportSummary summary;
    ASSERT_TRUE(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain, folder.path("mixed.csv"),
                                                 folder.prompt, summary));
    EXPECT_EQ(folder.records,
              (StoredPasswordList{
                  {"l1", "p1", "http://a/"}, {"l2", "p2", "http://b/"}, {"l3", "p\r\n3", "http://c/"}}));
}

// The rows are gathered into a single question, grouped by reason, before anything is added. Yes
// imports the rest; no imports nothing and returns false.
TEST(CsvImport, RowsItCannotTakeAreListedAndSkippedOnlyWhenTheUserSaysSo) {
    // The file is UTF-8 but the records are kept in the ANSI code page, so rows 4 and 5 are valid
    // text that cannot be converted. The byte FF never occurs in UTF-8, and row 6 is reported
    // under the same reason.
    const std::string text =
        "name,url,username,password\n"
        "a,http://a/,ann,p1\n"
        "b,http://b/,bob,\n"                  // row 3: no password
        "c,http://c/,\xE4\xB8\xAD,p3\n"       // row 4: a CJK login
        "d,http://d/,dan,\xF0\x9F\x94\x91\n"  // row 5: an emoji password
        "e,http://e/,eve,\xFF\n"              // row 6: not UTF-8
        ",,,\n";                              // blank: passed over
    const std::string question =
        "Row 3 of FILE has no password. Rows 4, 5 and 6 of FILE hold characters the ANSI code page "
        "cannot hold. Skip these rows and import the others?";
    struct Case {
        bool yes;
        StoredPasswordList expected;
        std::size_t skipped;
    };
    // Yes skips rows 3, 4, 5 and 6, hence 4; the blank row 7 is not counted. After no, the count
    // is 0, since no import took place.
    const Case cases[] = {{true, {kExisting, {"ann", "p1", "http://a/"}}, 4}, {false, {kExisting}, 0}};
    for (const Case& c : cases) {
        TestInstallation folder;
        folder.add({kExisting});
        writeFile(folder.path("rows.csv"), text);
        folder.prompt.answers = {c.yes};
        CsvImportSummary summary;
        EXPECT_EQ(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain, folder.path("rows.csv"),
                                                   folder.prompt, summary),
                  c.yes);
        EXPECT_EQ(folder.records, c.expected) << c.yes;
        EXPECT_EQ(summary.skipped, c.skipped);
        ASSERT_EQ(folder.prompt.boxes.size(), 1u);
        std::string expected = question;
        const std::string file = pathForMessages(folder.path("rows.csv"));
        // FILE stands twice in the question. The search starts again from the beginning after each
        // replacement, so it ends only if the path put in does not contain FILE itself.
        for (std::size_t at; (at = expected.find("FILE")) != std::string::npos;)
            expected.replace(at, 4, file);
        EXPECT_EQ(folder.prompt.boxes[0].text, expected);
        EXPECT_TRUE(folder.prompt.boxes[0].question);
    }
}

TEST(CsvImport, ALongListOfRowsIsCutShort) {
    std::string text = "name,url,username,password\n";
    // The empty last field is the missing password; pass i of the loop writes row i + 2, so the
    // rows run from 2 to 26.
    for (int i = 0; i < 25; ++i) text += "n,u,l,\n";
    TestInstallation folder;
    writeFile(folder.path("many.csv"), text);
    CsvImportSummary summary;
    EXPECT_FALSE(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain, folder.path("many.csv"),
                                                  folder.prompt, summary));
    ASSERT_EQ(folder.prompt.boxes.size(), 1u);
    // Twenty row numbers are written out, 2 to 21, and the other 25 - 20 = 5 are only counted.
    EXPECT_NE(
        folder.prompt.boxes[0].text.find("Rows 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
                                         "19, 20, 21 and 5 more of "),
        std::string::npos)
        << folder.prompt.boxes[0].text;
}

// A record is the same as another only if login, password and URL all agree; a different password
// for the same login and URL makes a new record.
TEST(CsvImport, RecordsAlreadyInTheListOrEarlierInTheFileAreNotAddedAgain) {
    TestInstallation folder;
    folder.add({{"alice", "pw", "http://a/"}});
    writeFile(folder.path("dup.csv"),
              "name,url,username,password\n"
              "a,http://a/,alice,pw\n"     // in the list
              "a,http://a/,alice,other\n"  // another password: a record of its own
              "b,http://b/,bob,pw\n"
              "b,http://b/,bob,pw\n");  // twice in the file
    CsvImportSummary summary;
    ASSERT_TRUE(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain, folder.path("dup.csv"),
                                                 folder.prompt, summary));
    EXPECT_EQ(folder.records, (StoredPasswordList{{"alice", "pw", "http://a/"},
                                                  {"alice", "other", "http://a/"},
                                                  {"bob", "pw", "http://b/"}}));
    // Of the four rows, the first is in the list, the second and third are new, and the fourth
    // repeats the third: 2 added and 2 already there.
    EXPECT_EQ(csvImportSummaryText(summary), "2 added, 0 skipped, 2 already there");
    // The same file a second time finds its four rows in the list and adds nothing, so repeating
    // an import does no harm.
    ASSERT_TRUE(importCsvStoredPasswordsFromFile(folder.records, ListFormat::Plain, folder.path("dup.csv"),
                                                 folder.prompt, summary));
    EXPECT_EQ(csvImportSummaryText(summary), "0 added, 0 skipped, 4 already there");
    EXPECT_EQ(folder.records.size(), 3u);
}

TEST(CsvImport, AListTooLargeForFormsDatAfterTheImportIsRefused) {
    TestInstallation folder;
    // The file itself is within the limit; forms.dat with its record would not be.
    const std::string text = "name,url,username,password\na,http://a/," + std::string(300, 'l') + ",p\n";
    writeFile(folder.path("big.csv"), text);
    // The limit is exactly the size of the CSV file, 27 + 315 = 342 bytes, so reading it passes
    // and the refusal has to come from the size of the list that would be saved.
    folder.disk.fileLimit = text.size();
    CsvImportSummary summary;
    // The result is kept in a variable so that the limit can go back to 0 before the checks begin.
    const bool imported = importCsvStoredPasswordsFromFile(
        folder.records, ListFormat::Plain, folder.path("big.csv"), folder.prompt, summary, folder.disk);
    folder.disk.fileLimit = 0;
    EXPECT_FALSE(imported);
    EXPECT_TRUE(folder.records.empty());
    ASSERT_EQ(folder.prompt.boxes.size(), 1u);
    EXPECT_TRUE(folder.prompt.boxes[0].text.ends_with("Nothing was imported."))
        << folder.prompt.boxes[0].text;
}

TEST(CsvImport, AFileThatWouldNotFitInTheMemoryThereIsIsRefusedBeforeItIsRead) {
    TestInstallation folder;
    folder.add({kExisting});
    std::string text = "name,url,username,password\n";
    for (int i = 0; i < 1000; ++i) text += "n,http://u/,l" + std::to_string(i) + ",p\n";
    writeFile(folder.path("large.csv"), text);
    // Twice the file's size would hold its bytes, yet the import must still refuse: it has to
    // reckon with more memory than the raw text takes. Lowering that estimate to double the size
    // or less would break this test.
    folder.disk.availableMemoryBytes = 2 * text.size();
    CsvImportSummary summary;
    const bool imported = importCsvStoredPasswordsFromFile(
        folder.records, ListFormat::Plain, folder.path("large.csv"), folder.prompt, summary, folder.disk);
    folder.disk.availableMemoryBytes = 0;
    EXPECT_FALSE(imported);
    EXPECT_EQ(folder.records, StoredPasswordList{kExisting});
    ASSERT_EQ(folder.prompt.boxes.size(), 1u);
    // The exact text tells this refusal from the others, which also return false and leave the
    // list unchanged.
    EXPECT_EQ(folder.prompt.boxes[0].text, notEnoughMemoryToImportText(folder.path("large.csv")));
}

TEST(CsvExport, WritesTheChromeLayoutAndReadsBackToTheSameRecords) {
    // The records carry what a round trip could lose: a comma and a quote, a line break and bytes
    // above 7F, spaces at both ends, and an empty URL.
    const StoredPasswordList records = {
        {"alice", "pa,ss\"word", "https://me@www.example.com:8443/login?x=1"},
        {"jos\xE9", "line\r\nbreak \x80", "http://b.example.org/"},
        {"  spaced  ", "p", "example.net/path"},
        {"carol", "c", ""},
    };
    TestInstallation folder;
    ASSERT_TRUE(exportStoredPasswordsTo(records, folder.files, folder.path("out.CSV"), folder.prompt));
    EXPECT_TRUE(folder.prompt.boxes.empty());
    const std::string bytes = readFile(folder.path("out.CSV"));
    // The inner find stops at the end of the heading and + 2 steps over it, so the outer one finds
    // the end of the first record. The text compared is thus the first two rows without the final
    // line end. In the password the comma forces quotes, and the quote inside is doubled.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n", bytes.find("\r\n") + 2)),
              "name,url,username,password,note\r\n"
              "www.example.com,https://me@www.example.com:8443/login?x=1,alice,\"pa,ss\"\"word\",")
        << bytes;
    // The ANSI bytes E9 and 80 are written as the UTF-8 sequences C3 A9 and E2 82 AC, and the
    // import has to turn them back.
    EXPECT_NE(bytes.find("b.example.org,http://b.example.org/,jos\xC3\xA9,\"line\r\nbreak \xE2\x82\xAC\","),
              std::string::npos)
        << "UTF-8, a line break quoted";
    // Leading and trailing spaces put a field in quotes, though it holds neither a comma nor a
    // quote.
    EXPECT_NE(bytes.find("example.net,example.net/path,\"  spaced  \",p,"), std::string::npos);

    // Reading into an empty list makes the comparison cover order as well as content. It also
    // shows that a record without a URL is accepted, unlike one without a password.
    StoredPasswordList back;
    CsvImportSummary summary;
    ASSERT_TRUE(importCsvStoredPasswordsFromFile(back, ListFormat::Plain, folder.path("out.CSV"),
                                                 folder.prompt, summary));
    EXPECT_EQ(back, records);
    EXPECT_TRUE(folder.prompt.boxes.empty());
}

TEST(CsvExport, ARecordWithAZeroByteIsRefusedAndNoFileWritten) {
    TestInstallation folder;
    // The length 3 is needed, as a string made from the literal alone would stop at the zero byte
    // and hold just "p". The importer refuses such a byte too, so a file written with it could not
    // be read back.
    const StoredPasswordList records = {{"a", std::string("p\0q", 3), "u"}};
    EXPECT_FALSE(exportStoredPasswordsTo(records, folder.files, folder.path("z.csv"), folder.prompt));
    EXPECT_FALSE(std::filesystem::exists(folder.path("z.csv")));
    ASSERT_EQ(folder.prompt.boxes.size(), 1u);
    EXPECT_NE(folder.prompt.boxes[0].text.find("Record 1 holds a zero byte in its password"),
              std::string::npos)
        << folder.prompt.boxes[0].text;
}

TEST(CsvExport, TheNameIsTheAddressHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.example.com/login", "www.example.com"},
        {"http://user:pw@host.example:8080/a@b", "host.example"},
        {"http://[::1]:8080/", "[::1]"},
        {"example.org/path?q", "example.org"},
        {"ftp://files.example#top", "files.example"},
        {"", ""},
        {"http://www.", "www."},
    };
    for (const auto& [url, host] : cases) EXPECT_EQ(hostOfUrl(url), host) << url;
}

// Only the last extension counts, in upper or lower case, and it needs its dot: a.csv.dat and a
// bare csv are not CSV names.
TEST(CsvExport, OnlyANameEndingInCsvIsWrittenAsCsv) {
    const std::pair<const char*, bool> cases[] = {{"a.csv", true}, {"a.CsV", true},  {"a.csv.dat", false},
                                                  {"csv", false},  {"a.dat", false}, {"a.csvx", false}};
    for (const auto& [name, csv] : cases) EXPECT_EQ(isCsvPath(name), csv) << name;
}
