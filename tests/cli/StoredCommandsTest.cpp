/*
 * Runs the `stored` commands, and some generating ones, on installation folders on disk and checks
 * status, output, messages and the bytes left behind. Most tests call the tool in process through
 * runCli on a TwoRecordInstallation; the CliProcess tests start the built tool through a shell. A
 * test lays out a folder, remembers the files a refusal must not touch, runs the command and
 * compares. The later tests put a folder into the states an interrupted write leaves, and check
 * that a command completes or undoes that write before it uses the data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

#include "cli/Commands.h"
#include "core/storage/ApplyBothFiles.h"
#include "core/storage/FolderLock.h"
#include "core/storage/ImportExport.h"
#include "core/storage/Passwords.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/CliRun.h"
#include "tests/support/Installation.h"

namespace {

// An installation folder as the program leaves it, with two stored passwords.
struct TwoRecordInstallation : TestInstallation {
    // The password has to be set before save(), which writes the files in the format chosen by
    // then; an empty one leaves the folder plain. The records hold a comma, quotes, a single-byte
    // \xE9 and an empty URL, to try the quoting and the text conversion of each output.
    explicit TwoRecordInstallation(const std::string& password = "") {
        if (!password.empty()) encrypt(password);
        add({{"alice", "s3cret,pw", "https://example.org/"}, {"caf\xE9", "\"q\"", ""}});
        save();
    }
};

// The stored byte \xE9 comes out as the two UTF-8 bytes \xC3\xA9, and the quotes are escaped for
// JSON. Spaces and the final newline count too, since the whole output is compared.
const char* kExpectedJson =
    "[{\"number\":1,\"name\":\"alice\",\"password\":\"s3cret,pw\",\"url\":\"https://example.org/\"}, "
    "{\"number\":2,\"name\":\"caf\xC3\xA9\",\"password\":\"\\\"q\\\"\",\"url\":\"\"}]\n";

}  // namespace

TEST(CliStored, ListsAPlainFolder) {
    TwoRecordInstallation install;
    const CliResult json = runCli({"stored", "list", "--folder", install.dir(), "--json"});
    EXPECT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.out, kExpectedJson);

    const CliResult text = runCli({"stored", "list", "--folder", install.dir()});
    // The text form puts tabs between the fields and quotes nothing. The empty URL still has its
    // tab, so each line has four fields.
    EXPECT_EQ(text.out, "1\talice\ts3cret,pw\thttps://example.org/\n2\tcaf\xC3\xA9\t\"q\"\t\n");
}

TEST(CliStored, AnEncryptedFolderNeedsItsPassword) {
    TwoRecordInstallation install("correct horse");
    const std::string before = install.folder.read("forms.dat");

    // The password is the first line of standard input. The output has to equal that of the plain
    // folder, so encryption leaves no trace in a listing.
    const CliResult ok = runCli({"stored", "list", "--folder", install.dir(), "--json", "--password-stdin"},
                                "correct horse\n");
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, kExpectedJson);

    const CliResult wrong =
        runCli({"stored", "list", "--folder", install.dir(), "--password-stdin"}, "wrong\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.out.empty());
    EXPECT_NE(wrong.err.find("Wrong password."), std::string::npos);

    // The file named here does not exist, so the import could fail for that reason as well; what
    // matters is that forms.dat keeps its bytes.
    const CliResult import = runCli(
        {"stored", "import", install.dir() + "/none.dat", "--folder", install.dir(), "--password-stdin"},
        "nope\n");
    EXPECT_EQ(import.code, 1);
    EXPECT_EQ(install.folder.read("forms.dat"), before) << "a wrong password touches no file";
}

TEST(CliStored, ExportThenImportRoundTripsInTheFoldersFormat) {
    // An empty password stands for a plain folder and "pw" for an encrypted one. The same commands
    // run on both, with an empty line as input for the plain one.
    for (const std::string password : {"", "pw"}) {
        TwoRecordInstallation install(password);
        const std::string file = install.dir() + "/export.dat";
        const std::string input = password + "\n";
        const CliResult exported =
            runCli({"stored", "export", file, "--folder", install.dir(), "--password-stdin"}, input);
        ASSERT_EQ(exported.code, 0) << exported.err;
        // The exported file starts with the 35 bytes of the plain header in both rounds: an export
        // is readable without the folder's password.
        EXPECT_EQ(install.folder.read("export.dat").substr(0, 35), std::string(kFormsHeader));

        const CliResult imported =
            runCli({"stored", "import", file, "--folder", install.dir(), "--password-stdin"}, input);
        ASSERT_EQ(imported.code, 0) << imported.err;
        const std::string forms = install.folder.read("forms.dat");
        // Both sides are truth values: a plain folder must still show the plain header after the
        // import, an encrypted one must not. An import that wrote the list in the format of the
        // imported file would fail the second round.
        EXPECT_EQ(forms.substr(0, 35) == std::string(kFormsHeader), password.empty())
            << "format kept: " << password;

        const CliResult listed =
            runCli({"stored", "list", "--folder", install.dir(), "--password-stdin"}, input);
        EXPECT_EQ(listed.code, 0);
        // The import appends and does not drop duplicates: the two records become four, and number
        // 4 is the copy of number 2.
        EXPECT_NE(listed.out.find("4\tcaf"), std::string::npos) << listed.out;
    }
}

TEST(CliStored, ImportRefusalsAndOlderLayout) {
    TwoRecordInstallation install;
    // The older layout has no header: the file starts with the record count, then the strings.
    // Without --older-layout it is refused; with it, its record follows the two present ones as
    // number 3.
    install.folder.write("old.dat", le32(1) + lestr("n") + lestr("p") + lestr("u"));
    const std::string old = install.dir() + "/old.dat";

    const CliResult refused = runCli({"stored", "import", old, "--folder", install.dir()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("File format doesn't match selected program version."), std::string::npos);

    const CliResult accepted = runCli({"stored", "import", old, "--older-layout", "--folder", install.dir()});
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    EXPECT_NE(runCli({"stored", "list", "--folder", install.dir()}).out.find("3\tn\tp\tu\n"),
              std::string::npos);

    const CliResult reserved =
        runCli({"stored", "export", install.dir() + "/forms.dat", "--folder", install.dir()});
    EXPECT_EQ(reserved.code, 1);
    EXPECT_NE(reserved.err.find("This file name is reserved"), std::string::npos);
}

// A settings.dat that cannot be understood and one that is missing are told apart by their
// messages. Both stop the listing, since the settings say how forms.dat is to be read.
TEST(CliStored, DamagedFoldersAndBadArguments) {
    TwoRecordInstallation damaged;
    damaged.folder.write("settings.dat", "not a settings file");
    const CliResult wrongSettings = runCli({"stored", "list", "--folder", damaged.dir()});
    EXPECT_EQ(wrongSettings.code, 1);
    EXPECT_NE(wrongSettings.err.find("Wrong settings.dat"), std::string::npos);

    TwoRecordInstallation noSettings;
    std::filesystem::remove(noSettings.folder / "settings.dat");
    const CliResult unread = runCli({"stored", "list", "--folder", noSettings.dir()});
    EXPECT_EQ(unread.code, 1);
    EXPECT_NE(unread.err.find("was not read"), std::string::npos);

    // These four are mistakes in the arguments themselves: no action, an unknown one, an export
    // without a file, and an option that belongs to import. They give status 2, where a folder
    // that cannot be used gives 1.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"stored"}, {"stored", "shred"}, {"stored", "export"}, {"stored", "list", "--older-layout"}}) {
        EXPECT_EQ(runCli(args).code, 2);
    }
    EXPECT_EQ(runCli({"stored", "--help"}).code, 0);
}

TEST(CliGenerate, SettingsComeFromTheFolder) {
    TwoRecordInstallation install;
    install.settings.passwordLength = 20;
    install.settings.numberDigits = 9;
    install.save();
    const CliResult r = runCli({"passwords", "--folder", install.dir(), "--count", "2"});
    EXPECT_EQ(r.code, 0);
    // Each password takes 20 characters and a newline, so two take 42 bytes.
    EXPECT_EQ(r.out.size(), 2u * 21u);

    install.folder.write("settings.dat", "garbage");
    const CliResult wrong = runCli({"passwords", "--folder", install.dir()});
    EXPECT_EQ(wrong.code, 1);
    // With a settings.dat it cannot read, the tool prints no passwords at all; falling back to the
    // default rules would give passwords the user did not ask for.
    EXPECT_TRUE(wrong.out.empty());
}

TEST(CliStored, AFormsFileOfAnotherKeyIsReportedAndKept) {
    TwoRecordInstallation install("pw");
    TwoRecordInstallation other("pw");  // the same password, other salts: another key
    const std::string foreign = other.folder.read("forms.dat");
    install.folder.write("forms.dat", foreign);
    // forms.dat holds the foreign bytes by now, so the file to import is a copy of them too.
    install.folder.write("more.dat", install.folder.read("forms.dat"));
    // The password opens this folder's settings, so the failure shows up only when the list is
    // decrypted. An import needs the existing list to append to; if it took the unreadable list
    // for an empty one, it would overwrite the foreign forms.dat.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"stored", "list", "--folder", install.dir(), "--password-stdin"},
             {"stored", "import", install.dir() + "/more.dat", "--folder", install.dir(),
              "--password-stdin"}}) {
        const CliResult r = runCli(args, "pw\n");
        EXPECT_EQ(r.code, 1) << args[1];
        EXPECT_TRUE(r.out.empty()) << args[1];
        EXPECT_NE(r.err.find("Password file has been corrupted."), std::string::npos) << r.err;
        EXPECT_EQ(install.folder.read("forms.dat"), foreign) << args[1];
    }
}

TEST(CliStored, AnImportWaitsForTheFoldersWriterThenRefuses) {
    TwoRecordInstallation install;
    const std::string before = install.folder.read("forms.dat");
    // The file to import is made before the lock is taken, so the only thing in the import's way
    // is the lock.
    ASSERT_TRUE(
        exportStoredPasswordsTo(install.records, install.files, install.dir() + "/two.dat", install.prompt));
    // A wait of 0 ms means one try. The lock stays held until the end of the test, hence through
    // both runs below; held() is asserted because without the lock the import would simply
    // succeed.
    const FolderLock program(install.folder.path(), std::chrono::milliseconds(0));  // the program runs
    ASSERT_TRUE(program.held());
    const CliResult r = runCli({"stored", "import", install.dir() + "/two.dat", "--folder", install.dir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("is changing the files in"), std::string::npos) << r.err;
    EXPECT_EQ(install.folder.read("forms.dat"), before);
    // Reading needs no lock.
    EXPECT_EQ(runCli({"stored", "list", "--folder", install.dir()}).code, 0);
}

TEST(CliStored, AnImportSaysHowManyRecordsItReadAndWhatItIgnored) {
    TwoRecordInstallation install;
    const std::string records = le32(1) + lestr("n") + lestr("p") + lestr("u");
    // The header and the count of 1 end the list after one record, so "XYZ" is 3 bytes too many.
    // They are ignored but reported, and the status stays 0.
    install.folder.write("tail.dat", std::string(kFormsHeader) + records + "XYZ");
    install.folder.write("exact.dat", std::string(kFormsHeader) + records);
    const CliResult tail =
        runCli({"stored", "import", install.dir() + "/tail.dat", "--folder", install.dir()});
    EXPECT_EQ(tail.code, 0) << tail.err;
    EXPECT_NE(tail.err.find("read 1 record from " + install.dir() +
                            "/tail.dat; the 3 bytes after the last record were ignored\n"),
              std::string::npos)
        << tail.err;
    const CliResult exact =
        runCli({"stored", "import", install.dir() + "/exact.dat", "--folder", install.dir()});
    EXPECT_EQ(exact.code, 0) << exact.err;
    // The newline right after the file name shows that the sentence ends there, with no remark on
    // ignored bytes.
    EXPECT_NE(exact.err.find("read 1 record from " + install.dir() + "/exact.dat\n"), std::string::npos)
        << exact.err;
    EXPECT_EQ(exact.err.find("ignored"), std::string::npos) << exact.err;
}

#if !defined(_WIN32)
// Export targets that reach the installation folder's own files through links, whether those
// files exist yet or not.
TEST(CliStored, ExportRefusesWhatWouldBecomeTheFoldersOwnFiles) {
    namespace fs = std::filesystem;
    // The names must be refused whether or not the files exist: first both are there, then
    // forms.dat is missing, then settings.dat as well. A check that only compared existing files
    // would miss the last two states.
    for (const std::vector<std::string>& missing :
         {std::vector<std::string>{}, {"forms.dat"}, {"forms.dat", "settings.dat"}}) {
        TwoRecordInstallation install;
        const TempFolder work;
        fs::create_directory(install.folder / "sub");
        // work/dirlink leads to the folder's "sub", so the system resolves
        // work/dirlink/../forms.dat to the folder's own forms.dat. Shortening the path as text
        // would give work/forms.dat, an ordinary place; the check has to follow the links first.
        fs::create_directory_symlink(install.folder / "sub", work / "dirlink");
        for (const std::string& name : missing) fs::remove(install.folder / name);
        std::map<std::string, std::string> before;
        // Files that do not exist get no entry, so count() later tells whether a file was there
        // before the exports.
        for (const char* own : {"forms.dat", "settings.dat", "tokenwerk.lock"})
            if (fs::exists(install.folder / own)) before[own] = install.folder.read(own);
        struct Case {
            std::string linkTo;  // what work/out.dat points to; empty: no link, export to `name`
            std::string name;
        };
        // Five targets are reached through a link with a harmless name, two are typed directly.
        // The last one lies in no installation folder: its name has the form of a staging file,
        // and that is enough to refuse it.
        for (const Case& c :
             {Case{"dirlink/../forms.dat", ""}, Case{"dirlink/../settings.dat", ""},
              Case{"dirlink/../tokenwerk.lock", ""},
              Case{"dirlink/../forms.dat.tokenwerk-0123456789abcdef.tmp", ""},
              Case{"dirlink/../settings.dat.tokenwerk-apply", ""}, Case{"", "dirlink/../forms.dat"},
              Case{"", "notes.dat.tokenwerk-0123456789abcdef.tmp"}}) {
            // Removes the link of the previous case, not the file it leads to; on the first pass
            // there is nothing to remove, which is no error.
            fs::remove(work / "out.dat");
            const std::string target = c.linkTo.empty() ? c.name : "out.dat";
            if (!c.linkTo.empty()) fs::create_symlink(c.linkTo, work / "out.dat");
            const std::string label = std::to_string(missing.size()) + " missing, " +
                                      (c.linkTo.empty() ? c.name : "link to " + c.linkTo);
            const CliResult r =
                runCli({"stored", "export", (work / target).string(), "--folder", install.dir()});
            EXPECT_EQ(r.code, 1) << label;
            EXPECT_NE(r.err.find("This file name is reserved"), std::string::npos) << label << ": " << r.err;
            for (const char* own : {"forms.dat", "settings.dat", "tokenwerk.lock"}) {
                // A missing file must not have been created, and an existing one must still be
                // there with the same bytes.
                EXPECT_EQ(fs::exists(install.folder / own), before.count(own) == 1) << label << ": " << own;
                // count() is asked first because before[own] would add an empty entry for a
                // missing file, and the next case would then expect that file to exist.
                if (before.count(own))
                    EXPECT_EQ(install.folder.read(own), before[own]) << label << ": " << own;
            }
            EXPECT_TRUE(install.folder.filesStartingWith("forms.dat.tokenwerk-").empty()) << label;
        }
        // The same roundabout path with an ordinary name is accepted and writes into the
        // installation folder, so the refusals depend on the name and not on the place.
        const CliResult ordinary =
            runCli({"stored", "export", (work / "dirlink/../kept.dat").string(), "--folder", install.dir()});
        EXPECT_EQ(ordinary.code, 0) << ordinary.err;
        EXPECT_TRUE(fs::is_regular_file(install.folder / "kept.dat"));
    }
}
#endif

#if !defined(_WIN32)
TEST(CliProcess, TwoImportsAtOnceKeepBothSetsOrOneIsClearlyRefused) {
    const std::string tool = TOKENWERK_CLI_PATH;
    // Which process reaches the folder first differs from run to run, so the pair is started
    // several times, on a fresh folder each time.
    for (int round = 0; round < 6; ++round) {
        TwoRecordInstallation install;
        // Each side gets a file of 300 records named after it, "a-0" to "a-299" and "b-0" to
        // "b-299", so the final list shows whose records arrived.
        for (const char* side : {"a", "b"}) {
            StoredPasswordList source;
            DataFiles elsewhere;
            for (int i = 0; i < 300; ++i)
                source.insert(source.end(), {{std::string(side) + "-" + std::to_string(i), "p", "u"}});
            ASSERT_TRUE(exportStoredPasswordsTo(source, elsewhere, install.dir() + "/" + side + ".dat",
                                                install.prompt));
        }
        const std::string one =
            "(" + tool + " stored import SIDE.dat --folder . 2>SIDE.err; echo $? >SIDE.code)";
        auto forSide = [&](const char* side) {
            std::string command = one;
            // Puts the side's letter in place of every SIDE, so "a" gets a.dat, a.err and a.code.
            // The loop ends because the letter put in does not contain the word searched for.
            for (std::size_t at; (at = command.find("SIDE")) != std::string::npos;)
                command.replace(at, 4, side);
            return command;
        };
        const std::string both =
            "cd '" + install.dir() + "' && { " + forSide("a") + " & " + forSide("b") + " & wait; }";
        ASSERT_EQ(std::system(("sh -c \"" + both + "\"").c_str()), 0);

        const CliResult listed = runCli({"stored", "list", "--folder", install.dir()});
        ASSERT_EQ(listed.code, 0) << listed.err;
        for (const char* side : {"a", "b"}) {
            const int code = std::stoi(install.folder.read(std::string(side) + ".code"));
            std::size_t present = 0;
            // In the listing a name follows the tab after its number, so searching for the tab,
            // the letter and "-" finds one match per record. The folder's own "alice" is not
            // counted, as no "-" follows its "a".
            for (std::size_t at = 0;
                 (at = listed.out.find("\t" + std::string(side) + "-", at)) != std::string::npos; ++at)
                ++present;
            if (code == 0) {
                EXPECT_EQ(present, 300u) << "round " << round << ", import " << side;
            } else {
                EXPECT_EQ(code, 1);
                EXPECT_EQ(present, 0u);
                EXPECT_NE(install.folder.read(std::string(side) + ".err").find("is changing the files"),
                          std::string::npos);
            }
        }
    }
}

TEST(CliProcess, TheProgramReportsThroughItsExitStatus) {
    // The built program itself, as a script would call it.
    const std::string tool = TOKENWERK_CLI_PATH;
    EXPECT_EQ(std::system((tool + " passwords --count 2 >/dev/null").c_str()), 0);
    // std::system returns a wait status, from which WEXITSTATUS takes the tool's own 1 or 2. Zero
    // needs no unpacking, as in the line above.
    EXPECT_EQ(WEXITSTATUS(std::system((tool + " passwords --length 5 >/dev/null 2>&1").c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system((tool + " passwords --length 0 >/dev/null 2>&1").c_str())), 2);
}
#endif

TEST(CliStored, AnImportFirstFinishesAnApplyStoppedBetweenItsTwoFiles) {
    TwoRecordInstallation install("old words");
    // The Apply works on copies, so `install` keeps the old settings, list and keys in memory
    // while the files on disk move on.
    SavedSettings applied = install.settings;
    DataFiles appliedFiles = install.files;
    StoredPasswordList appliedList = install.records;
    StoredPasswordsKeys appliedKeys = install.keys;
    establishEncryption(applied, appliedKeys, "new words");
    // The process stops right after settings.dat was replaced: forms.dat still holds the old text.
    install.disk.betweenReplacements = [] { throw std::runtime_error("stopped"); };
    EXPECT_THROW(writeSettingsAndList(applied, appliedFiles, appliedList, appliedKeys, true, install.prompt),
                 std::runtime_error);
    // The hook is cleared so that the stop happens once and later writes go through.
    install.disk.betweenReplacements = {};

    const StoredPasswordList more = {{"dave", "pw", ""}};
    install.folder.write("more.dat", encodePlainStoredPasswords(more));
    // settings.dat already belongs to the new password while forms.dat is still encrypted under
    // the old one. The import can read the list only after the waiting new forms.dat has taken its
    // place, so it has to finish the Apply before it appends.
    const CliResult imported = runCli(
        {"stored", "import", install.dir() + "/more.dat", "--folder", install.dir(), "--password-stdin"},
        "new words\n");
    ASSERT_EQ(imported.code, 0) << imported.err;
    const CliResult listed =
        runCli({"stored", "list", "--folder", install.dir(), "--password-stdin"}, "new words\n");
    EXPECT_EQ(listed.code, 0) << listed.err;
    // The two old records and the imported one are all there, so neither the interrupted Apply nor
    // the import lost anything.
    EXPECT_EQ(listed.out,
              "1\talice\ts3cret,pw\thttps://example.org/\n2\tcaf\xC3\xA9\t\"q\"\t\n3\tdave\tpw\t\n");
}

#if !defined(_WIN32)
// Every name an installation folder holds is refused as an export target: by the name typed, and
// by the name of the file a link leads to, so a link of another name never replaces another
// installation's files.
TEST(CliStored, ExportRefusesEveryFolderFileNameAlsoWhereALinkLeads) {
    namespace fs = std::filesystem;
    TwoRecordInstallation install;
    // The exports run with --folder set to `install`, while the links lead into `other`. A check
    // that compared targets with the files of its own folder alone would let these through.
    TwoRecordInstallation other;
    // These two files are written here so that each of the four names compared below has known
    // content in `other`.
    other.folder.write("preferences.ini", "version = 1\n");
    other.folder.write("tokenwerk.lock", "");
    const TempFolder work;
    struct Case {
        std::string linkTo;  // what work/backup.dat points to; empty: no link, export to `name`
        std::string name;
    };
    // The first five lead into the other installation through work/backup.dat; the last four are
    // typed as names in `work`, which is no installation folder. "notes.tokenwerk-apply" is
    // refused for its ending alone.
    const std::vector<Case> cases = {
        {other.path("forms.dat"), ""},
        {other.path("settings.dat"), ""},
        {other.path("preferences.ini"), ""},
        {other.path("tokenwerk.lock"), ""},
        {other.path("forms.dat.tokenwerk-apply"), ""},  // not there yet: the write would create it
        {"", "preferences.ini"},
        {"", "tokenwerk.lock"},
        {"", "notes.tokenwerk-apply"},
        {"", "preferences.ini.tokenwerk-apply"},
    };
    std::map<std::string, std::string> before;
    for (const char* name : {"forms.dat", "settings.dat", "preferences.ini", "tokenwerk.lock"})
        before[name] = other.folder.read(name);
    for (const Case& c : cases) {
        fs::remove(work / "backup.dat");
        if (!c.linkTo.empty()) fs::create_symlink(c.linkTo, work / "backup.dat");
        const std::string target = (work / (c.linkTo.empty() ? c.name : "backup.dat")).string();
        const std::string label = c.linkTo.empty() ? c.name : "link to " + c.linkTo;
        const CliResult r = runCli({"stored", "export", target, "--folder", install.dir()});
        EXPECT_EQ(r.code, 1) << label;
        EXPECT_NE(r.err.find(kReservedExportPathMessage), std::string::npos) << label << ": " << r.err;
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(other.folder.read(name), bytes) << label << ": " << name;
        // The target of the fifth link does not exist, so comparing bytes would not notice it; a
        // write through the link would create it.
        EXPECT_FALSE(fs::exists(other.folder / "forms.dat.tokenwerk-apply")) << label;
        if (c.linkTo.empty()) {
            // A typed name must not have appeared in `work`. A link must still be a link with the
            // same target: a write that put a new file in place of the link would pass the byte
            // comparison but fail here.
            EXPECT_FALSE(fs::exists(work / c.name)) << label;
        } else {
            EXPECT_EQ(fs::read_symlink(work / "backup.dat"), c.linkTo) << label;
        }
    }
    // A link to a file of an ordinary name is written through, as before.
    fs::remove(work / "backup.dat");
    // The target kept.dat does not exist yet. The export has to create it through the link and
    // leave the link itself in place.
    fs::create_symlink(work / "kept.dat", work / "backup.dat");
    const CliResult ordinary =
        runCli({"stored", "export", (work / "backup.dat").string(), "--folder", install.dir()});
    EXPECT_EQ(ordinary.code, 0) << ordinary.err;
    EXPECT_EQ(work.read("kept.dat"), encodePlainStoredPasswords(install.records));
    EXPECT_TRUE(fs::is_symlink(work / "backup.dat"));
}
#endif

// An import file whose record count its bytes cannot hold is named in the message, in either layout;
// the folder's forms.dat, which the system's own "Password file" message would mean, is untouched.
TEST(CliStored, AnImportFileWithAnImpossibleRecordCountIsNamed) {
    TwoRecordInstallation install;
    const std::string forms = install.folder.read("forms.dat");
    // The first count, 0x7fffffff, claims 2147483647 records with a single string behind it; the
    // second claims 1000 with three strings, enough for one record. Both have to be found out from
    // the size of the file, before space for that many records is set aside.
    install.folder.write("with-header.dat", std::string(kFormsHeader) + le32(0x7fffffff) + lestr("a"));
    install.folder.write("headerless.dat", le32(1000) + lestr("n") + lestr("p") + lestr("u"));
    // Each file is paired with the option its layout needs, so both ways of reading a file meet an
    // impossible count.
    for (const auto& [file, layout] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"with-header.dat", {}}, {"headerless.dat", {"--older-layout"}}}) {
        std::vector<std::string> args = {"stored", "import", install.path(file), "--folder", install.dir()};
        args.insert(args.end(), layout.begin(), layout.end());
        const CliResult r = runCli(args);
        EXPECT_EQ(r.code, 1) << file;
        EXPECT_NE(r.err.find(install.path(file) + " is damaged: it claims "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("records, more than the rest of the file can hold. Nothing was imported.\n"),
                  std::string::npos)
            << r.err;
        // That message speaks of the folder's own list; here it would send the user to the wrong
        // file.
        EXPECT_EQ(r.err.find(kCorruptedFormsMessage), std::string::npos) << r.err;
        EXPECT_EQ(install.folder.read("forms.dat"), forms) << file;
    }
    // One record the file cannot hold is one record.
    install.folder.write("one.dat", std::string(kFormsHeader) + le32(1));
    const CliResult one = runCli({"stored", "import", install.path("one.dat"), "--folder", install.dir()});
    EXPECT_EQ(one.code, 1);
    EXPECT_NE(one.err.find("it claims 1 record, more than the rest of the file can hold"), std::string::npos)
        << one.err;
}

namespace {

// The folder as an Apply to "new words" leaves it when the process stops right after settings.dat
// was replaced: forms.dat still holds the old text and its new one waits beside it.
void stopApplyBetweenItsFiles(TwoRecordInstallation& install) {
    // All changes go into copies, so `install` still describes the old list after the call and
    // callers can compare an export with install.records. Only the files on disk are left between
    // the two states: the new password opens settings.dat, and the text that fits it still has its
    // staging name.
    SavedSettings applied = install.settings;
    DataFiles appliedFiles = install.files;
    StoredPasswordList appliedList = install.records;
    StoredPasswordsKeys appliedKeys = install.keys;
    establishEncryption(applied, appliedKeys, "new words");
    install.disk.betweenReplacements = [] { throw std::runtime_error("stopped"); };
    EXPECT_THROW(writeSettingsAndList(applied, appliedFiles, appliedList, appliedKeys, true, install.prompt),
                 std::runtime_error);
    install.disk.betweenReplacements = {};
}

}  // namespace

// A list and an export read a folder that an Apply left half done as its next writer would: the
// Apply finished (its staging files took their places) or, when it never began, rolled back.
// settings.dat missing with its whole new file beside it, as a replacement stopped between moving
// the old file away and the new one in leaves it: a generating command refuses the defaults, and a
// stored command puts the file back before it reads.
TEST(CliStored, AMissingDataFileWithItsReplacementBesideItIsPutBackFirst) {
    const std::string expected = "1\talice\ts3cret,pw\thttps://example.org/\n2\tcaf\xC3\xA9\t\"q\"\t\n";
    for (const char* command : {"list", "export"}) {
        SCOPED_TRACE(command);
        TwoRecordInstallation install("old words");
        const std::string settings = install.folder.read("settings.dat");
        // Nothing is lost on disk: the whole settings.dat only has a staging name, which is what
        // lets the tool recognise it and put it back.
        std::filesystem::rename(install.folder / "settings.dat",
                                install.folder / "settings.dat.tokenwerk-0123456789abcdef.tmp");
        // This run has to come before the stored command, which moves the file back. It must
        // neither generate from default rules nor repair anything, only report what it found.
        const CliResult refused = runCli({"passwords", "--folder", install.dir()});
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.err.find("settings.dat is missing, but a replacement of it is beside it"),
                  std::string::npos)
            << refused.err;
        EXPECT_TRUE(refused.out.empty());

        std::vector<std::string> args = {"stored", command};
        // An export needs its target right after the command word, so it is added before the
        // common options.
        if (std::string(command) == "export") args.push_back(install.path("out.dat"));
        args.insert(args.end(), {"--folder", install.dir(), "--password-stdin"});
        const CliResult r = runCli(args, "old words\n");
        ASSERT_EQ(r.code, 0) << r.err;
        if (std::string(command) == "list")
            EXPECT_EQ(r.out, expected);
        else
            EXPECT_EQ(install.folder.read("out.dat"), encodePlainStoredPasswords(install.records));
        // The file must be back with the same bytes and its staging name gone; a copy left behind
        // could be taken for a pending replacement at the next start.
        EXPECT_EQ(install.folder.read("settings.dat"), settings);
        EXPECT_TRUE(install.folder.filesStartingWith("settings.dat.tokenwerk-").empty());
    }
}

TEST(CliStored, ListAndExportFinishOrRollBackAnInterruptedApply) {
    const std::string expected = "1\talice\ts3cret,pw\thttps://example.org/\n2\tcaf\xC3\xA9\t\"q\"\t\n";
    for (const char* command : {"list", "export"}) {
        TwoRecordInstallation install("old words");
        stopApplyBetweenItsFiles(install);
        // Makes sure the folder really is in the half-done state; otherwise the commands below
        // would pass without having finished anything.
        ASSERT_TRUE(std::filesystem::exists(install.folder / "forms.dat.tokenwerk-apply"));
        std::vector<std::string> args = {"stored", command};
        if (std::string(command) == "export") args.push_back(install.path("out.dat"));
        args.insert(args.end(), {"--folder", install.dir(), "--password-stdin"});
        // The new password is the right one here, because settings.dat was already replaced. The
        // list it opens has the same two records: an Apply changes the encryption, not the
        // content.
        const CliResult r = runCli(args, "new words\n");
        ASSERT_EQ(r.code, 0) << command << ": " << r.err;
        if (std::string(command) == "list") {
            EXPECT_EQ(r.out, expected);
        } else {
            EXPECT_EQ(install.folder.read("out.dat"), encodePlainStoredPasswords(install.records));
        }
        EXPECT_TRUE(install.folder.filesStartingWith("forms.dat.tokenwerk-apply").empty()) << command;
        // What the next start reads is the finished Apply.
        const CliResult again =
            runCli({"stored", "list", "--folder", install.dir(), "--password-stdin"}, "new words\n");
        EXPECT_EQ(again.out, expected) << command;
    }
    // An Apply stopped before its switch (settings.dat's staging file still there) is undone.
    for (const char* command : {"list", "export"}) {
        TwoRecordInstallation install("old words");
        // With settings.dat still staged the switch has not happened, so the old pair is the valid
        // one. The staging files hold text that could not be read as data: using either of them,
        // instead of deleting both, would make the command fail.
        install.folder.write("settings.dat.tokenwerk-apply", "half written");
        install.folder.write("forms.dat.tokenwerk-apply", "half written");
        std::vector<std::string> args = {"stored", command};
        if (std::string(command) == "export") args.push_back(install.path("out.dat"));
        args.insert(args.end(), {"--folder", install.dir(), "--password-stdin"});
        // The old password has to work again, since neither data file was replaced.
        const CliResult r = runCli(args, "old words\n");
        ASSERT_EQ(r.code, 0) << command << ": " << r.err;
        if (std::string(command) == "list") {
            EXPECT_EQ(r.out, expected);
        } else {
            EXPECT_EQ(install.folder.read("out.dat"), encodePlainStoredPasswords(install.records));
        }
        EXPECT_TRUE(install.folder.filesStartingWith("settings.dat.tokenwerk-apply").empty()) << command;
        EXPECT_TRUE(install.folder.filesStartingWith("forms.dat.tokenwerk-apply").empty()) << command;
    }
}

// While another writer holds the folder and an Apply's staging file is there, a list does not read
// a pair that may be half replaced: it says who holds the folder.
TEST(CliStored, AListWaitsForTheWriterOfAFolderWithAStagedApply) {
    TwoRecordInstallation install;
    // The staging file makes the difference: a list without one reads the folder although the lock
    // is held, but with one it would have to finish the Apply, which changes files and so needs
    // the lock.
    install.folder.write("forms.dat.tokenwerk-apply", "pending");
    const FolderLock program(install.folder.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(program.held());
    const CliResult r = runCli({"stored", "list", "--folder", install.dir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("is changing the files in"), std::string::npos) << r.err;
    // The waiting file belongs to the writer that holds the lock; the refused listing must neither
    // move it into place nor delete it.
    EXPECT_EQ(install.folder.read("forms.dat.tokenwerk-apply"), "pending");
}
