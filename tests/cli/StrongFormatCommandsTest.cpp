/*
 * Runs the `stored` commands against a folder whose list is sealed under a password, and checks
 * exit codes, printed text and the bytes left in forms.dat. The fixture writes that folder anew
 * for each test, with one entry, and every command gets the password through standard input. Most
 * tests call the commands through runCli; one repeats the round trip with the built tool, except
 * on Windows. The last test patches the key parameters stored in forms.dat and expects a refusal
 * that leaves the file alone.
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
#if !defined(_WIN32)
#include "tests/support/ToolRun.h"
#endif

namespace {

// A folder whose list the program keeps in the strong format.
class CliStrongFormat : public ::testing::Test, protected TestInstallation {
  protected:
    void SetUp() override {
        // The parameters have to be in place before establishStrongEncryption, which receives
        // `keys` and sets up the encryption from it.
        keys.setupParameters = kArgon2Floor;
        settings.encryptStoredPasswords = true;
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // folder without its strong list.
        ASSERT_TRUE(establishStrongEncryption(settings, keys, "correct horse"));
        add({{"alice", "s3cret,pw", "https://example.org/"}});
        save();
    }
};

TEST_F(CliStrongFormat, ListsWithItsPasswordOnly) {
    const CliResult ok = runCli({"stored", "list", "--folder", dir(), "--password-stdin"}, "correct horse\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "1\talice\ts3cret,pw\thttps://example.org/\n");

    // The wrong password differs only in the case of its last letter, so a comparison that ignored
    // case would show up here.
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

    // Read before the import, since the import rewrites the same file and the old salt would be
    // lost.
    const std::string before = folder.read("forms.dat");
    const CliResult imported =
        runCli({"stored", "import", file, "--folder", dir(), "--password-stdin"}, "correct horse\n");
    ASSERT_EQ(imported.code, 0) << imported.err;
    const std::string after = folder.read("forms.dat");
    // Fatal, so that the parameters are not read from a file that has lost its strong header.
    ASSERT_TRUE(hasStrongFormsHeader(after));
    // The same key (salt and parameters) as before the import.
    EXPECT_EQ(readStrongParameters(after)->salt, readStrongParameters(before)->salt);

    const CliResult listed =
        runCli({"stored", "list", "--folder", dir(), "--password-stdin"}, "correct horse\n");
    EXPECT_EQ(listed.code, 0) << listed.err;
    // Importing the list's own export adds the entry a second time: equal entries are not merged,
    // and the new one is numbered 2.
    EXPECT_EQ(listed.out,
              "1\talice\ts3cret,pw\thttps://example.org/\n2\talice\ts3cret,pw\thttps://example.org/\n");
}

#if !defined(_WIN32)
// The built tool, linked as it ships (its start-up leaves libcrypto's set-up to the first cipher),
// opens, seals and reopens the list through AES-GCM, and still tells a wrong password.
TEST_F(CliStrongFormat, TheBuiltToolSealsAndOpensTheList) {
    // No --folder is given and export.dat is a relative name: the folder reaches the tool only
    // through runTool's second argument.
    const ToolResult exported =
        runTool({"stored", "export", "export.dat", "--password-stdin"}, dir(), "correct horse\n");
    ASSERT_EQ(exported.code, 0) << exported.err;
    const ToolResult imported =
        runTool({"stored", "import", "export.dat", "--password-stdin"}, dir(), "correct horse\n");
    ASSERT_EQ(imported.code, 0) << imported.err;
    ASSERT_TRUE(hasStrongFormsHeader(folder.read("forms.dat")));

    const ToolResult listed = runTool({"stored", "list", "--password-stdin"}, dir(), "correct horse\n");
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "1\talice\ts3cret,pw\thttps://example.org/\n2\talice\ts3cret,pw\thttps://example.org/\n");
    const ToolResult wrong = runTool({"stored", "list", "--password-stdin"}, dir(), "correct horsE\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.out.empty());
    EXPECT_NE(wrong.err.find("Wrong password."), std::string::npos) << wrong.err;
}
#endif

// Parameters beyond what any setup writes are refused before a derivation, by name; the file is
// kept, never read as an empty list.
TEST_F(CliStrongFormat, HostileParametersAreRefusedAndTheFileKept) {
    struct Case {
        const char* what;
        // Memory is counted in KiB but named in MiB in the message: 1 << 20 KiB is 1024 MiB, and
        // 256 << 10 KiB is 256 MiB. The expected texts also cover the singular "lane" and the
        // plural "lanes".
        std::uint32_t memoryKiB, passes, lanes;
        const char* named;
    };
    const Case cases[] = {
        {"1 TiB", 1u << 30, 3, 1, "1048576 MiB of memory, 3 passes, 1 lane"},
        {"1 GiB x 100", 1u << 20, 100, 1, "1024 MiB of memory, 100 passes, 1 lane"},
        {"256 MiB x 40", 256u << 10, 40, 2, "256 MiB of memory, 40 passes, 2 lanes"},
    };
    for (const Case& c : cases) {
        // From the second case on, this reads the file as the previous case patched it. That does
        // no harm, because all twelve parameter bytes are overwritten each time.
        std::string bytes = folder.read("forms.dat");
        const std::uint32_t fields[] = {c.memoryKiB, c.passes, c.lanes};
        // The three numbers follow the header as four bytes each, lowest byte first: 100 passes
        // become 64 00 00 00 in hex, at offset 4 after the header.
        for (std::size_t field = 0; field < 3; ++field)
            for (int b = 0; b < 4; ++b)
                bytes[kStrongFormsHeader.size() + 4 * field + b] =
                    static_cast<char>(fields[field] >> (8 * b));
        folder.write("forms.dat", bytes);
        // The import names the patched file as its source as well as having it as the folder's
        // list, so both commands must refuse the same path.
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"stored", "list", "--folder", dir(), "--password-stdin"},
                 {"stored", "import", dir() + "/forms.dat", "--folder", dir(), "--password-stdin"}}) {
            // The counter is compared with its value just before the run, so derivations made
            // earlier, by the fixture or another test, do not count.
            const std::uint64_t derivations = argon2idDerivationsStarted();
            const CliResult r = runCli(args, "correct horse\n");
            EXPECT_EQ(argon2idDerivationsStarted(), derivations) << c.what;
            EXPECT_EQ(r.code, 1) << c.what << " " << args[1];
            EXPECT_TRUE(r.out.empty());
            EXPECT_NE(r.err.find(path("forms.dat") + " was not opened: it asks for " + c.named +
                                 " to derive its key, more than any setup of Quillbrook Tokenwerk writes"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("no settings.dat beside it"), std::string::npos) << r.err;
            // Comparing every byte also catches a file that was rewritten with the same entries,
            // or replaced by an empty list after the refusal.
            EXPECT_EQ(folder.read("forms.dat"), bytes);
        }
    }
}

}  // namespace
