/*
 * Exports stored passwords to real files and imports them back, then checks what a caller sees:
 * the list in memory, the boxes the prompt recorded and the bytes on disk. An installation gets
 * its records from `numbered`, an export turns them into a file, and an import appends that file
 * to another installation's list. A refused call must leave list and files as they were. Limits on
 * file size and memory are simulated by the file system handed to an import or a load; one test
 * restricts the real address space as well.
 */
#include "core/storage/ImportExport.h"

#include <gtest/gtest.h>

#include "core/platform/FinalPath.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/Installation.h"

namespace {

// `count` records named `prefix` and their number from 0.
std::vector<StoredPassword> numbered(int count, const std::string& prefix) {
    std::vector<StoredPassword> records;
    for (int i = 0; i < count; ++i) records.push_back({prefix + std::to_string(i), "p", "u"});
    return records;
}

}  // namespace

TEST(ImportExport, ImportAppendsAfterTheExistingRecords) {
    TestInstallation source;
    source.add(numbered(3, "new"));
    // The blanks around the path must be trimmed: the import below opens the same file by its
    // unpadded name.
    ASSERT_TRUE(exportStoredPasswordsTo(source.records, source.files, "  " + source.path("three.dat") + " ",
                                        source.prompt));

    TestInstallation target;
    target.add(numbered(5, "old"));
    ASSERT_TRUE(importStoredPasswordsFrom(target.records, ListFormat::Plain, source.path("three.dat"),
                                          ImportLayout::WithHeader, target.prompt));
    EXPECT_EQ(static_cast<std::int32_t>(target.records.size()), 8);
    ASSERT_EQ(target.records.size(), 8u);
    // The old records keep indexes 0 to 4, so the three imported ones must sit at 5, 6 and 7 in
    // file order.
    EXPECT_EQ(target.records[5].nameLogin, "new0");
    EXPECT_EQ(target.records[7].nameLogin, "new2");
    // Importing the same file again appends it again, with no merging of duplicates: 5 + 3 + 3 =
    // 11.
    ASSERT_TRUE(importStoredPasswordsFrom(target.records, ListFormat::Plain, source.path("three.dat"),
                                          ImportLayout::WithHeader, target.prompt));
    EXPECT_EQ(static_cast<std::int32_t>(target.records.size()), 11);
}

TEST(ImportExport, LayoutsMustMatchTheChosenEntry) {
    TestInstallation install;
    install.add(numbered(2, "r"));
    ASSERT_TRUE(
        exportStoredPasswordsTo(install.records, install.files, install.path("export.dat"), install.prompt));
    // The header is 35 characters long, so cutting that many from the front leaves the same two
    // records in the headerless layout.
    install.folder.write("old.dat", install.folder.read("export.dat").substr(35));

    // Entries 1 and 6 of the choice expect a header, 2 and 5 expect none. The number does not
    // follow a pattern, so a renumbered choice has to be changed here too.
    EXPECT_EQ(importLayoutForChoice(1), ImportLayout::WithHeader);
    EXPECT_EQ(importLayoutForChoice(2), ImportLayout::Headerless);
    EXPECT_EQ(importLayoutForChoice(5), ImportLayout::Headerless);
    EXPECT_EQ(importLayoutForChoice(6), ImportLayout::WithHeader);

    struct Case {
        const char* file;
        ImportLayout layout;
        bool ok;
    };
    // The layout is never guessed from the file: a mismatch in either direction is refused. The
    // fourth pairing, header with header, is covered by the append test.
    for (const Case& c : {Case{"export.dat", ImportLayout::Headerless, false},
                          Case{"old.dat", ImportLayout::WithHeader, false},
                          Case{"old.dat", ImportLayout::Headerless, true}}) {
        TestInstallation target;
        target.add(numbered(1, "mine"));
        EXPECT_EQ(importStoredPasswordsFrom(target.records, ListFormat::Plain, install.path(c.file), c.layout,
                                            target.prompt),
                  c.ok)
            << c.file;
        // The target starts with one record of its own, so a successful import gives 1 + 2 = 3 and
        // a refused one leaves 1.
        EXPECT_EQ(static_cast<std::int32_t>(target.records.size()), c.ok ? 3 : 1) << c.file;
        EXPECT_EQ(target.records.size(), c.ok ? 3u : 1u) << c.file;
        if (!c.ok) EXPECT_EQ(target.prompt.boxes.at(0).text, kWrongFormatMessage);
    }
}

TEST(ImportExport, ReservedExportNamesAreCaseSensitiveAndAfterTheFirstCharacter) {
    struct Case {
        const char* path;
        bool reserved;
    };
    // The check looks for a reserved name anywhere in the text except at its very start.
    // "settings.dat" matches at position 0 and passes, while "xforms.dat" matches at position 1
    // and is reserved. What follows the match does not matter, hence "forms.dat.bak". The bare
    // names that pass here are caught by the export's further checks.
    for (const Case& c : {Case{"C:\\data\\mysettings.dat", true}, Case{"/tmp/forms.dat.bak", true},
                          Case{"C:\\FORMS.DAT", false}, Case{"settings.dat", false}, Case{"xforms.dat", true},
                          Case{"backup.dat", false}, Case{"/home/me/preferences.ini", true},
                          Case{"C:\\PREFERENCES.INI", false}, Case{"/tmp/tokenwerk.lock", true},
                          Case{"/tmp/notes.tokenwerk-apply", true}, Case{"/tmp/notes.tokenwerk", false}}) {
        EXPECT_EQ(isReservedExportPath(c.path), c.reserved) << c.path;
    }
    TestInstallation install;
    EXPECT_FALSE(exportStoredPasswordsTo(install.records, install.files, install.path("my forms.dat"),
                                         install.prompt));
    EXPECT_EQ(install.prompt.boxes.at(0).text, kReservedExportPathMessage);
    // The refusal has to come before the file is opened for writing, or an empty file would be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(install.folder / "my forms.dat"));
}

TEST(ImportExport, EmptyPathsAndTheLockAreReported) {
    TestInstallation install;
    // A path of blanks counts as empty, as it does once trimmed.
    EXPECT_FALSE(importStoredPasswordsFrom(install.records, ListFormat::Plain, "   ",
                                           ImportLayout::WithHeader, install.prompt));
    EXPECT_FALSE(exportStoredPasswordsTo(install.records, install.files, "", install.prompt));
    EXPECT_TRUE(refuseWhileLocked(LockState::Locked, install.prompt));
    EXPECT_FALSE(refuseWhileLocked(LockState::Unlocked, install.prompt));
    // Four calls give three boxes: the two empty paths and the locked state each show one, the
    // unlocked state shows none. The indexes below rely on that order.
    ASSERT_EQ(install.prompt.boxes.size(), 3u);
    EXPECT_EQ(install.prompt.boxes[0].text, kEmptyImportPathMessage);
    EXPECT_EQ(install.prompt.boxes[0].caption, "Warning");
    EXPECT_EQ(install.prompt.boxes[1].text, kEmptyExportPathMessage);
    EXPECT_EQ(install.prompt.boxes[2].text, kUnlockFirstMessage);
    EXPECT_EQ(install.prompt.boxes[2].caption, "ATTENTION!");
}

TEST(ImportExport, ExportIsPlainEvenWhenEncryptionIsOn) {
    TestInstallation install;
    install.settings.encryptStoredPasswords = true;
    install.add(numbered(2, "secret"));
    ASSERT_TRUE(
        exportStoredPasswordsTo(install.records, install.files, install.path("out.dat"), install.prompt));
    // The readable header at the front shows that the export ignored the encryption setting; a
    // plain import depends on it.
    EXPECT_EQ(install.folder.read("out.dat").substr(0, 35), std::string(kFormsHeader));
}

namespace {

// Runs the rest of a scope in another current folder.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(saved_); }

  private:
    std::filesystem::path saved_;
};

}  // namespace

TEST(ImportExport, TheFoldersDataFilesAreRefusedHoweverSpelled) {
    struct Case {
        const char* label;
        std::string target;  // relative to the folder "sub" inside the installation
        bool refused;
    };
    // The text check alone would let several of these through: "forms.dat" matches only at
    // position 0, and the link names contain no reserved name. They are refused only if the export
    // also looks at the bare file name and at the file a path leads to.
    const std::vector<Case> cases = {
        {"parent's forms.dat", "../forms.dat", true},
        {"parent's settings.dat", "../settings.dat", true},
        {"through dot segments", "./../sub/../forms.dat", true},
        {"symbolic link to forms.dat", "link.dat", true},
        {"symbolic link to settings.dat", "settings-link.dat", true},
        {"hard link to forms.dat", "hard.dat", true},
        {"bare name in the current folder", "forms.dat", true},
        {"the folder's lock file", "../tokenwerk.lock", true},
#if defined(_WIN32)
        {"another letter case", "../FORMS.DAT", true},
#else
        {"another letter case is another file", "../FORMS.DAT", false},
#endif
        {"an ordinary file", "out.dat", false},
    };
    // The second round has no data files, so the symbolic links dangle. An export through one
    // would create the data file, so the refusal cannot depend on the target existing.
    for (const bool dataFilesExist : {true, false}) {
        for (const Case& c : cases) {
            TestInstallation install;
            install.add(numbered(1, "r"));
            const auto sub = install.folder / "sub";
            std::filesystem::create_directory(sub);
            if (dataFilesExist) {
                install.folder.write("forms.dat", "forms");
                install.folder.write("settings.dat", "settings");
            }
            // Links the system cannot make (a hard link needs its file; Wine may refuse symbolic
            // links) leave their cases out.
            std::error_code noLink;
            std::filesystem::create_hard_link(install.folder / "forms.dat", sub / "hard.dat", noLink);
            // A relative link target is resolved from the link's own folder, so "../forms.dat"
            // read from "sub" is the installation's file.
            std::filesystem::create_symlink("../forms.dat", sub / "link.dat", noLink);
            std::filesystem::create_symlink(install.folder / "settings.dat", sub / "settings-link.dat",
                                            noLink);
            const bool isLink = c.target == "hard.dat" || c.target.ends_with("link.dat");
            // `symlink_status` looks at the link itself. Plain `exists` would follow it, find
            // nothing in the round without data files, and silently skip the dangling links this
            // round is for.
            if (isLink && !std::filesystem::exists(std::filesystem::symlink_status(sub / c.target))) continue;

            // Declared after `install`, so it is destroyed first: the process has left "sub" by
            // the time the installation goes away. The relative targets in the table also need it.
            CurrentFolder inside(sub);
            const std::string label = std::string(c.label) + (dataFilesExist ? "" : ", no data files yet");
            EXPECT_EQ(exportStoredPasswordsTo(install.records, install.files, c.target, install.prompt),
                      !c.refused)
                << label;
            EXPECT_EQ(
                !install.prompt.boxes.empty() && install.prompt.boxes[0].text == kReservedExportPathMessage,
                c.refused)
                << label;
            // Without data files both must still read as empty, which shows that nothing was
            // written through a dangling link.
            EXPECT_EQ(install.folder.read("forms.dat"), dataFilesExist ? "forms" : "") << label;
            EXPECT_EQ(install.folder.read("settings.dat"), dataFilesExist ? "settings" : "") << label;
        }
    }
}

TEST(ImportExport, AnImportTheListCannotStoreIsRefusedBeforeAnythingChanges) {
    TestInstallation source;
    source.add(numbered(2, "fine"));
    // The length 3 keeps the zero byte inside the password. This record comes after two good ones,
    // so the message must name record 3, and the two good ones must not be imported either.
    source.add({{"bad", std::string("p\0w", 3), "u"}});
    ASSERT_TRUE(
        exportStoredPasswordsTo(source.records, source.files, source.path("zero-byte.dat"), source.prompt));
    TestInstallation big;
    // Each name has 61 characters, so with "p" and "u" a record holds 63 and the file 189 of text.
    // The target's two records hold 103 each, 206 in all. Together that is 395, over the limit of
    // 300 before any lengths or headers are counted.
    big.add(numbered(3, std::string(60, 'x')));
    ASSERT_TRUE(exportStoredPasswordsTo(big.records, big.files, big.path("big.dat"), big.prompt));

    struct Case {
        const char* label;
        std::string file;
        ListFormat format;
        std::uint64_t limit;
        const char* message;
    };
    for (const Case& c :
         {Case{"zero byte, plain list", source.path("zero-byte.dat"), ListFormat::Plain, 0, "Record 3 of "},
          Case{"zero byte, encrypted list", source.path("zero-byte.dat"), ListFormat::Encrypted, 0,
               "Record 3 of "},
          Case{"over the size limit, plain list", big.path("big.dat"), ListFormat::Plain, 300,
               "With the imported records the stored passwords would take 1 MB, more than the 1 MB"},
          Case{"over the size limit, encrypted list", big.path("big.dat"), ListFormat::Encrypted, 300,
               "With the imported records the stored passwords would take"}}) {
        TestInstallation target;
        target.add(
            numbered(2, std::string(100, 'm')));  // the file alone fits the limit, the list with it does not
        // Set only around the import, after the target has its records, so that the limit acts on
        // the import alone.
        target.disk.fileLimit = c.limit;
        const bool imported = importStoredPasswordsFrom(
            target.records, c.format, c.file, ImportLayout::WithHeader, target.prompt, nullptr, target.disk);
        target.disk.fileLimit = 0;
        EXPECT_FALSE(imported) << c.label;
        EXPECT_EQ(static_cast<std::int32_t>(target.records.size()), 2) << c.label;
        EXPECT_EQ(target.records.size(), 2u) << c.label;
        ASSERT_EQ(target.prompt.boxes.size(), 1u) << c.label;
        // `rfind` with position 0 can match only at the start, so this is a test for a prefix; a
        // text that begins otherwise gives `npos`.
        EXPECT_EQ(target.prompt.boxes[0].text.rfind(c.message, 0), 0u) << target.prompt.boxes[0].text;
        EXPECT_NE(target.prompt.boxes[0].text.find("Nothing was imported."), std::string::npos) << c.label;
    }
}

// A file of empty records costs 12 bytes a record on disk and several string objects a record in
// memory: the import asks for that memory before it builds anything, and says when it is not there.
TEST(ImportExport, AnImportThatWouldNotFitInMemoryIsRefusedBeforeAnythingChanges) {
    constexpr std::int32_t kRecords = 100000;
    TestInstallation install;
    // After the 35 characters of the header come a count of four bytes and 12 zero bytes for each
    // record: 35 + 4 + 1,200,000 = 1,200,039 bytes. The file is therefore smaller than the 2 MB
    // said to be free, and only the estimate for the records can refuse it.
    install.folder.write("empty-records.dat",
                         std::string(kFormsHeader) + le32(kRecords) + std::string(12 * kRecords, '\0'));
    struct Case {
        const char* label;
        std::uint64_t memory;
        bool fits;
    };
    // The string objects alone take 100,000 x 3 x sizeof(std::string) bytes, more than 2 MB.
    for (const Case& c : {Case{"2 MB free", std::uint64_t{2} << 20, false},
                          Case{"enough free", std::uint64_t{256} << 20, true}}) {
        TestInstallation target;
        target.add(numbered(2, "kept"));
        target.disk.availableMemoryBytes = c.memory;
        const bool imported = importStoredPasswordsFromFile(
            target.records, ListFormat::Plain, install.folder / "empty-records.dat", ImportLayout::WithHeader,
            target.prompt, nullptr, target.disk);
        // The same file is now loaded as if it were the program's own list, through the same disk,
        // so the memory check must hold on both ways in.
        DataFiles atStart;
        atStart.formsFilePath = install.folder / "empty-records.dat";
        atStart.fileSystem = &target.disk;
        StoredPasswordList atStartList;
        // A prompt of its own keeps the box of the load out of the count of the import's boxes
        // below.
        RecordingPrompt startPrompt;
        const bool loaded = loadPlainStoredPasswords(atStartList, atStart, startPrompt);
        // Put back only after both reads, because the load needs the same figure as the import.
        target.disk.availableMemoryBytes = 0;

        EXPECT_EQ(imported, c.fits) << c.label;
        EXPECT_EQ(loaded, c.fits) << c.label;
        if (c.fits) {
            EXPECT_EQ(static_cast<std::int32_t>(target.records.size()), kRecords + 2) << c.label;
            EXPECT_EQ(target.records.size(), std::size_t{kRecords} + 2) << c.label;
            continue;
        }
        EXPECT_EQ(static_cast<std::int32_t>(target.records.size()), 2) << c.label;
        EXPECT_EQ(target.records.size(), 2u) << c.label;
        ASSERT_EQ(target.prompt.boxes.size(), 1u) << c.label;
        EXPECT_EQ(target.prompt.boxes[0].text.rfind(
                      notEnoughMemoryToImportText(install.folder / "empty-records.dat") +
                          " Its 100000 records need about",
                      0),
                  0u)
            << target.prompt.boxes[0].text;
        EXPECT_NE(target.prompt.boxes[0].text.find("more than the 2 MB available."), std::string::npos)
            << target.prompt.boxes[0].text;
        // At start the file is there and cannot be read: the program does not start on an empty list.
        EXPECT_TRUE(atStart.dataFileUnreadable) << c.label;
        EXPECT_TRUE(atStartList.empty()) << c.label;
    }
}

#if !defined(_WIN32) && TOKENWERK_ADDRESS_SPACE_LIMITS
// The estimate said the import would fit (the test says so), the system then refused the memory:
// the import reports it and the list is as it was.
TEST(ImportExport, AnImportThatRunsOutOfMemoryAllTheSameChangesNothing) {
    constexpr std::int32_t kRecords = 2000000;  // 24 MB on disk, about 200 MB of records in memory
    TestInstallation install;
    install.folder.write("empty-records.dat",
                         std::string(kFormsHeader) + le32(kRecords) + std::string(12 * kRecords, '\0'));
    const std::filesystem::path file = install.folder / "empty-records.dat";
    // The file of about 24 MB is smaller than the 64 MB allowed, the records built from it are
    // not, so memory runs out partway through the import. The function's result comes back as an
    // exit status, which is why it returns numbers and leaves the expectation to the code after
    // it.
    const int status = exitStatusUnderAddressLimit(std::uint64_t{64} << 20, [&file] {
        FailingFileSystem plenty;
        // Claims 2^40 bytes, 1 TB, as available, so the estimate passes and the import reaches the
        // real allocation.
        plenty.availableMemoryBytes = std::uint64_t{1} << 40;
        StoredPasswordList list = numbered(2, "kept");
        const StoredPasswordList before = list;
        RecordingPrompt prompt;
        if (importStoredPasswordsFromFile(list, ListFormat::Plain, file, ImportLayout::WithHeader, prompt,
                                          nullptr, plenty))
            return 1;
        // Compares whole records and not only the size, so a list that was altered and cut back to
        // two would be noticed.
        if (list != before) return 2;
        if (prompt.boxes.size() != 1 || prompt.boxes[0].text != notEnoughMemoryToImportText(file)) return 3;
        return 0;
    });
    EXPECT_EQ(status, 0)
        << "1: imported, 2: the list changed, 3: another message; above 128: killed by signal "
        << status - 128;
}
#endif

// What the system itself names as the file a path opens; nothing for a file that is not there.
TEST(ImportExport, TheFinalPathIsTheFileThePathOpens) {
    TestInstallation install;
    install.folder.write("file.dat", "x");
    // The folder has to exist: on a system that resolves ".." while opening, "sub/../file.dat"
    // fails without it.
    std::filesystem::create_directory(install.folder / "sub");
    const std::optional<std::filesystem::path> final =
        platform::finalPath(install.folder / "sub" / ".." / "file.dat");
    ASSERT_TRUE(final.has_value());
    EXPECT_EQ(final->filename(), "file.dat");
    // Compares the folders as files and not as text, because the temporary folder may itself be
    // reached through a link or another spelling.
    EXPECT_TRUE(std::filesystem::equivalent(final->parent_path(), install.folder.path()));
    EXPECT_FALSE(platform::finalPath(install.folder / "none.dat").has_value());
}

// A link of an ordinary name that leads to another installation's data file: the export would
// replace that file, so it is refused by the name it leads to.
TEST(ImportExport, AnExportThroughALinkToAnotherFoldersFileIsRefused) {
    TestInstallation install;
    install.add(numbered(1, "r"));
    TestInstallation other;
    for (const char* name : {"forms.dat", "settings.dat", "preferences.ini"}) {
        other.folder.write(name, "theirs");
        std::error_code noLink;
        // Removes the link of the round before, not the file it leads to; creating a link fails
        // where the name is taken.
        std::filesystem::remove(install.folder / "backup.dat");
        std::filesystem::create_symlink(other.folder / name, install.folder / "backup.dat", noLink);
        if (noLink) GTEST_SKIP() << "no symbolic links here: " << noLink.message();
        // A new prompt each round, so that exactly one box is expected every time.
        RecordingPrompt prompt;
        EXPECT_FALSE(
            exportStoredPasswordsTo(install.records, install.files, install.path("backup.dat"), prompt))
            << name;
        ASSERT_EQ(prompt.boxes.size(), 1u) << name;
        EXPECT_EQ(prompt.boxes[0].text, kReservedExportPathMessage) << name;
        // The link's own name is harmless and the target lies outside this installation, so
        // comparing with the installation's own files would not catch it. Unchanged contents show
        // the refusal came before any write.
        EXPECT_EQ(other.folder.read(name), "theirs") << name;
    }
}

#if defined(_WIN32) && defined(TOKENWERK_UNIX_LINK_FIXTURE)
// Under Wine a Unix link of an ordinary name looks like a plain file; the system's final path of
// the file it opens still names the forms.dat it leads to.
TEST(ImportExport, AnExportThroughALinkOnlyTheSystemResolvesIsRefused) {
    const std::filesystem::path folder = TOKENWERK_UNIX_LINK_FIXTURE;
    if (!std::filesystem::exists(folder / "backup.dat")) GTEST_SKIP() << "the host made no link here";
    // Read before the export, since the test does not write this file itself and cannot know its
    // contents otherwise.
    const std::string before = TempFolder::readFile(folder / "real" / "forms.dat");
    TestInstallation install;
    install.add(numbered(1, "r"));
    EXPECT_FALSE(
        exportStoredPasswordsToFile(install.records, install.files, folder / "backup.dat", install.prompt));
    ASSERT_EQ(install.prompt.boxes.size(), 1u);
    EXPECT_EQ(install.prompt.boxes[0].text, kReservedExportPathMessage);
    EXPECT_EQ(TempFolder::readFile(folder / "real" / "forms.dat"), before);
}
#endif
