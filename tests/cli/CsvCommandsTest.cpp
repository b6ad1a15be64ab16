// `tokenwerk stored export FILE.csv` and `stored import FILE.csv` through the real binary.
#include <gtest/gtest.h>

#include "tests/support/CliRun.h"
#include "tests/support/CsvSamples.h"
#include "tests/support/Installation.h"

namespace {

// An installation saved with two records chosen to strain CSV: a comma in one password, quotes
// around the other, and a user name with the single byte E9, which must leave as UTF-8. An empty
// password skips encrypt, so the same records can be tested in a plain and in an encrypted folder.
struct CsvInstallation : TestInstallation {
    explicit CsvInstallation(const std::string& password = "") {
        if (!password.empty()) encrypt(password);
        add({{"alice", "s3cret,pw", "https://www.example.org/a"}, {"caf\xE9", "\"q\"", "http://b.example/"}});
        save();
    }
};

}  // namespace

TEST(CliCsv, ExportByTheExtensionThenImportGivesTheSameRecordsOnce) {
    for (const std::string password : {"", "pw"}) {
        CsvInstallation install(password);
        // The password line for --password-stdin; in the plain run it is just an empty line.
        const std::string input = password + "\n";
        // Listed before any export or import, as the reference both later listings must equal.
        const CliResult listed =
            runCli({"stored", "list", "--folder", install.dir(), "--password-stdin"}, input);
        const CliResult exported = runCli(
            {"stored", "export", install.dir() + "/out.Csv", "--folder", install.dir(), "--password-stdin"},
            input);
        ASSERT_EQ(exported.code, 0) << exported.err;
        // The mixed case of out.Csv still selects CSV. The name column is the host of the URL, the
        // note stays empty and rows end in CRLF. A field with a quote is wrapped and its quotes
        // doubled, so "q" becomes """q""".
        EXPECT_EQ(install.folder.read("out.Csv"),
                  "name,url,username,password,note\r\n"
                  "www.example.org,https://www.example.org/a,alice,\"s3cret,pw\",\r\n"
                  "b.example,http://b.example/,caf\xC3\xA9,\"\"\"q\"\"\",\r\n");

        // Into the same folder: both records are there already.
        const CliResult again = runCli(
            {"stored", "import", install.dir() + "/out.Csv", "--folder", install.dir(), "--password-stdin"},
            input);
        // Finding nothing new to add still counts as success.
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_NE(again.err.find("0 added, 0 skipped, 2 already there"), std::string::npos) << again.err;
        EXPECT_EQ(runCli({"stored", "list", "--folder", install.dir(), "--password-stdin"}, input).out,
                  listed.out);

        // Into an empty folder: the same records.
        TestInstallation empty;
        // No password is passed here: the CSV holds the passwords in plain text and the target
        // folder is not encrypted, so this works for the "pw" run too.
        const CliResult imported =
            runCli({"stored", "import", install.dir() + "/out.Csv", "--folder", empty.dir()});
        EXPECT_EQ(imported.code, 0) << imported.err;
        EXPECT_NE(imported.err.find("2 added, 0 skipped, 0 already there"), std::string::npos)
            << imported.err;
        EXPECT_EQ(runCli({"stored", "list", "--folder", empty.dir()}).out, listed.out) << password;
    }
}

TEST(CliCsv, EachToolsLayoutImports) {
    // Every sample must give the same records whatever its column layout, so one pair of
    // expectations serves them all.
    for (const CsvSample& sample : csvSamples()) {
        TestInstallation install;
        install.folder.write("tool.csv", sample.text);
        const CliResult imported =
            runCli({"stored", "import", install.dir() + "/tool.csv", "--folder", install.dir()});
        EXPECT_EQ(imported.code, 0) << sample.layout << imported.err;
        const CliResult listed = runCli({"stored", "list", "--folder", install.dir()});
        // The leading number is the record's place in the list, so this checks the order as well
        // as the fields.
        EXPECT_NE(listed.out.find("1\talice\tpa,ss\"word\thttps://example.com/login\n"), std::string::npos)
            << sample.layout << listed.out;
        EXPECT_NE(listed.out.find("3\tjos\xC3\xA9\ts\xC3\xA9same\thttps://b.example.org/\n"),
                  std::string::npos)
            << sample.layout << listed.out;
    }
}

TEST(CliCsv, RowsItCannotTakeAreRefusedUnlessYes) {
    TestInstallation install;
    // The header counts as row 1, so bob's row, which lacks a password, is reported as row 3.
    install.folder.write("rows.csv", "name,url,username,password\na,http://a/,ann,p1\nb,http://b/,bob,\n");
    const std::string file = install.dir() + "/rows.csv";

    const CliResult refused = runCli({"stored", "import", file, "--folder", install.dir()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Row 3 of"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("No (use --yes to go on)"), std::string::npos) << refused.err;
    // Ann's row is valid, yet it is not saved either: a refused import takes nothing, not the good
    // part.
    EXPECT_FALSE(std::filesystem::exists(install.folder / "forms.dat")) << "nothing saved";

    const CliResult accepted = runCli({"stored", "import", file, "--yes", "--folder", install.dir()});
    // With --yes the bad row is skipped and the rest is imported.
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    EXPECT_NE(accepted.err.find("1 added, 1 skipped, 0 already there"), std::string::npos) << accepted.err;
    EXPECT_EQ(runCli({"stored", "list", "--folder", install.dir()}).out, "1\tann\tp1\thttp://a/\n");

    // A quote that is never closed leaves no way to tell where the row ends, so the whole file
    // fails and --yes does not help, unlike with a row that merely lacks a value.
    const CliResult damaged = [&] {
        install.folder.write("bad.csv", "name,url,username,password\n\"open,u,l,p\n");
        return runCli({"stored", "import", install.dir() + "/bad.csv", "--yes", "--folder", install.dir()});
    }();
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("opens a quoted field that is never closed"), std::string::npos)
        << damaged.err;
    // The failed import leaves the record saved before it as it was.
    EXPECT_EQ(runCli({"stored", "list", "--folder", install.dir()}).out, "1\tann\tp1\thttp://a/\n");
}
