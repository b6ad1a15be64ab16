/*
 * Runs `stored list`, `stored export` and `stored import` on a folder whose list is in the strong
 * format, with the password passed on standard input. The fixture builds that folder anew for each
 * test, with one record saved under one password. The tests then compare exit codes, both output
 * streams and the bytes of forms.dat.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Commands.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "core/storage/StrongFormsFile.h"
#include "core/storage/StrongStoredPasswords.h"
#include "tests/support/CliRun.h"
#include "tests/support/Installation.h"

namespace {

// A folder whose list the program keeps in the strong format.
class CliStrongFormat : public ::testing::Test, protected Installation {
  protected:
    void SetUp() override {
        // Must come before establishStrongEncryption, which sets up the key with these parameters.
        setSetupArgon2ParametersForTesting(kArgon2Floor);
        settings.encryptStoredPasswords = 1;
        ASSERT_TRUE(establishStrongEncryption(settings, keys, "correct horse"));
        // The comma in the password shows that export and import do not split a field at it.
        add({{"alice", "s3cret,pw", "https://example.org/"}});
        save();
    }
    // The parameters are set for the whole process, so they would otherwise carry over into later
    // tests.
    void TearDown() override { setSetupArgon2ParametersForTesting(std::nullopt); }
};

TEST_F(CliStrongFormat, ListsWithItsPasswordOnly) {
    const CliResult ok = runCli({"stored", "list", "--folder", dir(), "--password-stdin"}, "correct horse\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "1\talice\ts3cret,pw\thttps://example.org/\n");

    // Only the case of the last letter differs, and nothing of the list may be printed.
    const CliResult wrong =
        runCli({"stored", "list", "--folder", dir(), "--password-stdin"}, "correct horsE\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.out.empty());
    EXPECT_NE(wrong.err.find("Wrong password."), std::string::npos) << wrong.err;
}

TEST_F(CliStrongFormat, ExportIsPlainAndImportKeepsTheStrongFormat) {
    const std::string file = dir() + "/export.dat";
    const CliResult exported =
        runCli({"stored", "export", file, "--folder", dir(), "--password-stdin"}, "correct horse\n");
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(folder.read("export.dat").substr(0, kFormsHeader.size()), kFormsHeader);

    // Taken before the import, which rewrites forms.dat.
    const std::string before = folder.read("forms.dat");
    const CliResult imported =
        runCli({"stored", "import", file, "--folder", dir(), "--password-stdin"}, "correct horse\n");
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string after = folder.read("forms.dat");
    // The parameters are dereferenced below, so the test must stop here if the header is not the
    // strong one.
    ASSERT_TRUE(hasStrongFormsHeader(after));
    // The same key (salt and parameters) as before the import.
    EXPECT_EQ(readStrongParameters(after)->salt, readStrongParameters(before)->salt);

    const CliResult listed =
        runCli({"stored", "list", "--folder", dir(), "--password-stdin"}, "correct horse\n");
    EXPECT_EQ(listed.code, 0) << listed.err;
    // Import appends: the same record comes back as number 2 instead of being merged with the
    // first.
    EXPECT_EQ(listed.out,
              "1\talice\ts3cret,pw\thttps://example.org/\n2\talice\ts3cret,pw\thttps://example.org/\n");
}

TEST_F(CliStrongFormat, HostileParametersAreRefusedAndTheFileKept) {
    std::string bytes = folder.read("forms.dat");
    bytes[kStrongFormsHeader.size() + 3] = '\x40';  // 1 TiB of memory
    folder.write("forms.dat", bytes);
    // The password is the right one, so the refusal comes from the parameters alone.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"stored", "list", "--folder", dir(), "--password-stdin"},
             {"stored", "import", dir() + "/forms.dat", "--folder", dir(), "--password-stdin"}}) {
        const CliResult r = runCli(args, "correct horse\n");
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("Password file has been corrupted."), std::string::npos) << r.err;
        // A refused import must not rewrite the list either.
        EXPECT_EQ(folder.read("forms.dat"), bytes);
    }
}

}  // namespace
