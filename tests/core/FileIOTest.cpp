/*
 * Tests writeFileAtomically, keepAsideBeforeReplacing and FolderLock on real files. A typical test
 * puts old bytes into a TempFolder, writes through the path under test, then checks the result's
 * cause or text, the bytes now under the target name, and that temporariesIn finds nothing left
 * behind. Faults that a real disk does not give on demand come from a FailingFileSystem handed to
 * a single call; its hooks also let a test inspect the temporary, or kill the process, while the
 * temporary exists. The part for systems other than Windows adds permissions, special files, small
 * mounted filesystems and forked writers that die halfway.
 */
#include "core/storage/FileIO.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "core/storage/FolderLock.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempFolder.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Files of the write path's temporary pattern in `folder`.
std::vector<fs::path> temporariesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    // Looks for the marker anywhere in the name, which is wider than isTemporaryNameOf, so a
    // temporary with a malformed ending is caught too. It does not descend: a subfolder such as
    // "real" has to be asked about separately.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tokenwerk-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

}  // namespace

TEST(FileIO, WritesNewFilesAndReplacesOldOnesLeavingNoTemporary) {
    TempFolder folder;
    ASSERT_TRUE(writeFileAtomically(folder / "out.dat", "first").ok);
    EXPECT_EQ(folder.read("out.dat"), "first");
    ASSERT_TRUE(writeFileAtomically(folder / "out.dat", "second, longer").ok);
    EXPECT_EQ(folder.read("out.dat"), "second, longer");
    // An empty text is a legitimate write: it has to succeed and leave a file of zero bytes.
    ASSERT_TRUE(writeFileAtomically(folder / "out.dat", "").ok);
    EXPECT_EQ(folder.read("out.dat"), "");
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
}

TEST(FileIO, AUsersFileOfTheOldTemporaryNameIsLeftAlone) {
    TempFolder folder;
    // NAME.tmp lacks the ".tokenwerk-" marker, so the write may neither use this name for its own
    // temporary nor sweep the file away as a leftover.
    folder.write("report.dat.tmp", "the user's own notes");
    ASSERT_TRUE(writeFileAtomically(folder / "report.dat", "exported").ok);
    EXPECT_EQ(folder.read("report.dat.tmp"), "the user's own notes");
    EXPECT_EQ(folder.read("report.dat"), "exported");
}

TEST(FileIO, FailuresLeaveTheOldFileAndNoTemporary) {
    // An empty readBack means the caller adds no check of its own.
    struct Case {
        const char* label;
        WriteFaults faults;
        ReadBackCheck readBack;
        FileCause cause;
    };
    // Far longer than the 3 byte limit below, so that fault strikes in the middle of the text.
    const std::string bytes(100000, 'n');
    // The limits 3 and 0 tell a temporary holding part of the text from one that is still empty.
    // In the third case all bytes are written and only the check refuses them, which has to
    // surface as hardwareError although no system call failed.
    for (const Case& c :
         {Case{"disk full after 3 bytes", WriteFaults{.failAfterBytes = 3}, {}, FileCause::diskFull},
          Case{"disk full before the first byte", WriteFaults{.failAfterBytes = 0}, {}, FileCause::diskFull},
          Case{"the reader refuses the new file", WriteFaults{}, [](std::string_view) { return false; },
               FileCause::hardwareError}}) {
        TempFolder folder;
        folder.write("forms.dat", "old bytes");
        FailingFileSystem disk;
        disk.write = c.faults;
        const FileResult result = writeFileAtomically(folder / "forms.dat", bytes, c.readBack, disk);
        EXPECT_FALSE(result.ok) << c.label;
        EXPECT_EQ(result.cause, c.cause) << c.label;
        // The old bytes survive only if the target is not touched until the new file is complete
        // and accepted.
        EXPECT_EQ(folder.read("forms.dat"), "old bytes") << c.label;
        EXPECT_TRUE(temporariesIn(folder.path()).empty()) << c.label;
    }
}

TEST(FileIO, ReadBackSeesTheBytesOnDisk) {
    TempFolder folder;
    std::string seen;
    // The view is copied into a string because it need not stay valid after the callback returns.
    // Returning true accepts the file; returning false would fail the write, as in the refused
    // case above.
    ASSERT_TRUE(writeFileAtomically(folder / "a.dat", "checked", [&](std::string_view bytes) {
                    seen = bytes;
                    return true;
                }).ok);
    EXPECT_EQ(seen, "checked");
}

TEST(FileIO, LeftoverTemporariesOfTheFileAreRemovedAtItsNextWrite) {
    TempFolder folder;
    // The full pattern is the target's name, ".tokenwerk-", 16 lowercase hexadecimal digits and
    // ".tmp".
    const std::vector<std::string> leftovers = {"out.dat.tokenwerk-0123456789abcdef.tmp",
                                                "out.dat.tokenwerk-fedcba9876543210.tmp"};
    // Each near miss breaks one part of the pattern: 4 digits instead of 16, uppercase digits,
    // another file's name, no marker at all, and extra text after ".tmp". A looser match would
    // delete files that the write path did not make.
    const std::vector<std::string> others = {"out.dat.tokenwerk-0123.tmp",
                                             "out.dat.tokenwerk-AABBCCDDEEFF0011.tmp",
                                             "other.dat.tokenwerk-0123456789abcdef.tmp", "out.dat.tmp",
                                             "out.dat.tokenwerk-0123456789abcdef.tmp.keep"};
    for (const std::string& name : leftovers) folder.write(name, "plaintext passwords");
    for (const std::string& name : others) folder.write(name, "not ours");
    // One write has to do both jobs: replace the target and sweep its leftovers.
    ASSERT_TRUE(writeFileAtomically(folder / "out.dat", "new").ok);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : others) EXPECT_EQ(folder.read(name), "not ours") << name;

    EXPECT_TRUE(isTemporaryNameOf("forms.dat.tokenwerk-00000000000000aa.tmp", "forms.dat"));
    EXPECT_FALSE(isTemporaryNameOf("forms.dat.tokenwerk-00000000000000aa.tmp", "settings.dat"));
    // The length is right, 14 zeros and two more characters, but 'g' is not a hexadecimal digit.
    EXPECT_FALSE(isTemporaryNameOf("forms.dat.tokenwerk-00000000000000g0.tmp", "forms.dat"));
}

TEST(FileIO, OnlyRegularFilesAreReplaced) {
    TempFolder folder;
    fs::create_directory(folder / "folder.dat");
    // The refusal has to come before anything is created beside the folder, or be cleaned up
    // after, as the check for temporaries below shows.
    const FileResult result = writeFileAtomically(folder / "folder.dat", "x");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(fileFailureText(result).find("not a regular file"), std::string::npos)
        << fileFailureText(result);
    EXPECT_TRUE(fs::is_directory(folder / "folder.dat"));
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
#if defined(_WIN32)
    // NUL names the null device in every folder, whatever its extension.
    const FileResult device = writeFileAtomically(folder / "nul.dat", "x");
    EXPECT_FALSE(device.ok);
    EXPECT_NE(fileFailureText(device).find("not a regular file"), std::string::npos)
        << fileFailureText(device);
#endif
}

// Every failed write says which file and why, in words, and leaves the old file.
TEST(FileIO, FailedWritesNameTheFileAndTheReason) {
    // The text is compared whole, so a change of wording or punctuation in the messages has to be
    // made here too.
    struct Case {
        const char* label;
        WriteFaults faults;
        std::string target;  // in the folder, which holds forms.dat
        std::string text;    // the message after the target's path
    };
    // The full disk message ends at the reason, while the one about permissions goes on to say
    // that the old file is unchanged. In the second case the old file's permissions are unknown,
    // so the write gives up instead of replacing it with a guessed mode.
    for (const Case& c : {
             Case{"a full disk", WriteFaults{.failAfterBytes = 2}, "forms.dat",
                  " could not be written: no space left on device."},
             Case{"permissions that cannot be read", WriteFaults{.readPermissionsError = EIO}, "forms.dat",
                  " could not be written: its permissions could not be read: input/output error. The old "
                  "file is "
                  "unchanged."},
         }) {
        TempFolder folder;
        folder.write("forms.dat", "old bytes");
        FailingFileSystem disk;
        disk.write = c.faults;
        const FileResult result = writeFileAtomically(folder / c.target, "new bytes", {}, disk);
        EXPECT_FALSE(result.ok) << c.label;
        EXPECT_EQ(fileFailureText(result), (folder / c.target).string() + c.text) << c.label;
        EXPECT_EQ(folder.read("forms.dat"), "old bytes") << c.label;
        EXPECT_TRUE(temporariesIn(folder.path()).empty()) << c.label;
    }

    // A folder that is not there: the file and the system's reason, never a bare number.
    TempFolder folder;
    // The parent folder does not exist, and the write reports that as notFound instead of creating
    // the folder.
    const FileResult missing = writeFileAtomically(folder / "missing" / "forms.dat", "x");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.cause, FileCause::notFound);
    // rfind with position 0 can match only at the start, so a result of 0 means that the message
    // begins with the path and this phrase. The reason after it comes from the system and is not
    // compared.
    EXPECT_EQ(fileFailureText(missing).rfind(
                  (folder / "missing" / "forms.dat").string() + " could not be written: ", 0),
              0u)
        << fileFailureText(missing);
    // The numbered form belongs to fileOpenErrorText, checked below, and must not leak into the
    // text of a failed write.
    EXPECT_EQ(fileFailureText(missing).find("File open error"), std::string::npos)
        << fileFailureText(missing);
    EXPECT_EQ(fileOpenErrorText(FileCause::diskFull), "File open error 13: the disk is full.");
}

// A name as long as a folder allows still gets a temporary beside it, and its leftovers are found.
TEST(FileIO, ALongButLegalNameIsWritten) {
    TempFolder folder;
    // The temporary's suffix takes 11 + 16 + 4 = 31 characters, so appending it to the whole name
    // would give 254 + 31 = 285, over the limit. The write has to shorten the name's front part
    // for its temporary.
    const std::string longName = std::string(250, 'n') + ".dat";  // 254 of the 255 a name may have
    const FileResult result = writeFileAtomically(folder / longName, "long");
    ASSERT_TRUE(result.ok) << fileFailureText(result);
    EXPECT_EQ(folder.read(longName), "long");

    // The shortened form: 224 + 31 = 255 characters, exactly the limit. isTemporaryNameOf has to
    // cut the long name in the same way as the write does, or such leftovers would never be
    // recognised.
    const std::string leftover = std::string(224, 'n') + ".tokenwerk-0123456789abcdef.tmp";
    EXPECT_TRUE(isTemporaryNameOf(leftover, longName));
    folder.write(leftover, "plaintext passwords");
    ASSERT_TRUE(writeFileAtomically(folder / longName, "again").ok);
    EXPECT_FALSE(fs::exists(folder / leftover));
}

// A copy kept before replacing is whole or absent, and kept once however often a save is tried.
TEST(FileIO, KeepingAsideGoesThroughTheWritePathOnce) {
    TempFolder folder;
    folder.write("forms.dat", "damaged list");
    FailingFileSystem fullDisk;
    // The list has 12 bytes, so the copy breaks off after a third of it.
    fullDisk.write = WriteFaults{.failAfterBytes = 4};
    // The second attempt shows that a failed one leaves nothing that could pass for a finished
    // copy: it has to fail again, not report that the bytes are already kept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FileResult failed = keepAsideBeforeReplacing(folder / "forms.dat", fullDisk);
        EXPECT_FALSE(failed.ok);
        // The message names the consequence for the original as well as the cause: without a copy,
        // the file must not be replaced.
        EXPECT_NE(fileFailureText(failed).find("forms.dat was not replaced"), std::string::npos)
            << fileFailureText(failed);
        EXPECT_NE(fileFailureText(failed).find("no space left on device"), std::string::npos)
            << fileFailureText(failed);
    }
    EXPECT_TRUE(folder.filesStartingWith("forms.dat.bak-").empty()) << "no partial copy";

    // Now on the real disk. The later attempts find a copy with the same bytes and succeed without
    // adding another.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_TRUE(keepAsideBeforeReplacing(folder / "forms.dat").ok);
    const auto kept = folder.filesStartingWith("forms.dat.bak-");
    ASSERT_EQ(kept.size(), 1u) << "one copy of the same bytes";
    EXPECT_EQ(TempFolder::readFile(kept[0]), "damaged list");

    // Different bytes under the same name need a copy of their own; the earlier copy stays, which
    // makes two.
    folder.write("forms.dat", "damaged otherwise");
    EXPECT_TRUE(keepAsideBeforeReplacing(folder / "forms.dat").ok);
    EXPECT_EQ(folder.filesStartingWith("forms.dat.bak-").size(), 2u) << "other bytes are kept too";
    // A missing source counts as success, so a caller can ask for the copy ahead of a file's very
    // first save.
    EXPECT_TRUE(keepAsideBeforeReplacing(folder / "absent.dat").ok) << "nothing to keep";
}

#if defined(_WIN32) && defined(TOKENWERK_UNIX_LINK_FIXTURE)
// Under Wine a Unix link looks like a plain file to the program, as a Windows link does to a rename:
// the write path writes the file it names, and the link stays a link.
TEST(FileIO, ALinkOnlyTheSystemResolvesKeepsPointingToItsDestination) {
    // This folder is supplied by the build and not by a TempFolder, hence the check that the
    // link's destination is really there.
    const fs::path folder = TOKENWERK_UNIX_LINK_FIXTURE;
    if (!fs::exists(folder / "real" / "forms.dat")) GTEST_SKIP() << "the host made no link here";
    // The second write goes through the link again, so it reaches the destination only if the
    // first one left the link in place.
    for (const char* bytes : {"new", "newer"}) {
        const FileResult result = writeFileAtomically(folder / "forms.dat", bytes);
        ASSERT_TRUE(result.ok) << fileFailureText(result);
        EXPECT_EQ(TempFolder::readFile(folder / "real" / "forms.dat"), bytes) << "the destination is written";
    }
    // Both folders are searched, since a temporary could have been made beside the link or beside
    // its destination.
    EXPECT_TRUE(temporariesIn(folder).empty());
    EXPECT_TRUE(temporariesIn(folder / "real").empty());
}
#endif

TEST(FolderLock, OneWriterAtATime) {
    TempFolder folder;
    // The optional lets the test release the lock in the middle by destroying it; in_place builds
    // it there directly, without a move. No waiting time is needed, as nobody else holds the
    // folder.
    std::optional<FolderLock> first(std::in_place, folder.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(first->held()) << first->failure();
    // The first lock is held throughout the 200 ms, so this one has to give up and explain itself
    // instead of waiting on. Holding both in one process shows that the lock also keeps out a
    // second holder in the same program.
    const FolderLock second(folder.path(), std::chrono::milliseconds(200));
    EXPECT_FALSE(second.held());
    EXPECT_NE(second.failure().find("is changing the files in"), std::string::npos) << second.failure();
    // Destruction is what releases the folder; the third lock then gets it with no waiting time at
    // all.
    first.reset();
    const FolderLock third(folder.path(), std::chrono::milliseconds(0));
    EXPECT_TRUE(third.held()) << third.failure();
}

#if !defined(_WIN32)

namespace {

// Uses lstat, so a symbolic link reports its own mode and not that of its destination. The value
// includes the file type bits, which is why callers mask it with 07777 or 077.
mode_t modeOf(const fs::path& path) {
    // Zeroed because a failed lstat only records a test failure and goes on; the function then
    // returns 0 instead of an indeterminate value.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// A small tmpfs on a folder, where the test may mount one (the superuser on Linux); unmounted at
// the end.
class SmallFilesystem {
  public:
    // The folder is created first, as a mount needs an existing place. A refused mount is not an
    // error here: the object then stands for a plain folder, and a test has to ask mounted()
    // before relying on the 64 KiB limit.
    explicit SmallFilesystem(const fs::path& where) : where_(where) {
        fs::create_directories(where_);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    ~SmallFilesystem() {
        // MNT_DETACH takes the filesystem out of the tree at once, even if something in it is
        // still open. Declare the object after its TempFolder: it is then destroyed first, and the
        // enclosing folder can be removed.
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Remounting keeps the contents, so files the test needs have to be written before this call.
    // It makes sense only while mounted() is true.
    bool makeReadOnly() {
        return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }

  private:
    fs::path where_;
    bool mounted_ = false;
};

}  // namespace

// Every kind of target the write path may meet, and what becomes of it.
TEST(FileIO, WriteTargets) {
    // Each case runs in a fresh folder: setUp, one write of "NEW" to the path it returned, then
    // check. That path may lie outside the folder, as /dev/null does.
    struct Case {
        const char* label;
        // Prepares the folder and returns the path to write.
        std::function<fs::path(const TempFolder&)> setUp;
        // False also demands that the failure says the target is not a regular file.
        bool written;
        // Checks the folder afterwards.
        std::function<void(const TempFolder&)> check;
    };
    const bool superuser = ::geteuid() == 0;
    const std::vector<Case> cases = {
        {"absent: created private to the user", [](const TempFolder& f) { return f / "new.dat"; }, true,
         [](const TempFolder& f) {
             EXPECT_EQ(f.read("new.dat"), "NEW");
             // The mask 07777 drops the file type and keeps the permission bits with setuid,
             // setgid and sticky. There is no old mode to carry over, so the new file stays at
             // 0600.
             EXPECT_EQ(modeOf(f / "new.dat") & 07777, 0600u);
         }},
        {"regular 0600 file: replaced, still 0600",
         [](const TempFolder& f) {
             f.write("forms.dat", "old");
             fs::permissions(f / "forms.dat", fs::perms(0600));
             return f / "forms.dat";
         },
         true,
         [](const TempFolder& f) {
             EXPECT_EQ(f.read("forms.dat"), "NEW");
             EXPECT_EQ(modeOf(f / "forms.dat") & 07777, 0600u);
         }},
        {"regular 0640 file: replaced, keeps 0640",
         [](const TempFolder& f) {
             f.write("shared.dat", "old");
             // Differs from the 0600 of a new file, so finding it afterwards proves that the mode
             // was taken from the old file. It is set explicitly because the process umask affects
             // how files are created.
             fs::permissions(f / "shared.dat", fs::perms(0640));
             return f / "shared.dat";
         },
         true,
         [](const TempFolder& f) {
             EXPECT_EQ(f.read("shared.dat"), "NEW");
             EXPECT_EQ(modeOf(f / "shared.dat") & 07777, 0640u);
         }},
        {"hard link: the name written gets the new bytes, the other name keeps the old ones",
         [](const TempFolder& f) {
             f.write("a.dat", "old");
             // Both names share one file until the write puts a new file under a.dat; b.dat then
             // still names the old one. Writing in place would have changed both.
             fs::create_hard_link(f / "a.dat", f / "b.dat");
             return f / "a.dat";
         },
         true,
         [](const TempFolder& f) {
             EXPECT_EQ(f.read("a.dat"), "NEW");
             EXPECT_EQ(f.read("b.dat"), "old");
         }},
        {"symbolic link: its destination is replaced, the link stays a link",
         [](const TempFolder& f) {
             fs::create_directory(f / "real");
             f.write("real/forms.dat", "old");
             // A relative link is resolved from the folder that holds it, not from the current
             // directory, and the write has to follow it in that way.
             fs::create_symlink("real/forms.dat", f / "link.dat");
             return f / "link.dat";
         },
         true,
         [](const TempFolder& f) {
             EXPECT_TRUE(fs::is_symlink(f / "link.dat"));
             EXPECT_EQ(f.read("real/forms.dat"), "NEW");
             EXPECT_TRUE(temporariesIn(f.path()).empty());
             EXPECT_TRUE(temporariesIn(f / "real").empty());
         }},
        {"dangling symbolic link: its destination is created, the link stays a link",
         [](const TempFolder& f) {
             // Nothing exists at the destination, so the write has to work out its path from the
             // link's text; the new file gets 0600 as any absent target does.
             fs::create_symlink("missing.dat", f / "dangling.dat");
             return f / "dangling.dat";
         },
         true,
         [](const TempFolder& f) {
             EXPECT_TRUE(fs::is_symlink(f / "dangling.dat"));
             EXPECT_EQ(f.read("missing.dat"), "NEW");
             EXPECT_EQ(modeOf(f / "missing.dat") & 07777, 0600u);
         }},
        {"a link planted at the old temporary name: its destination is never written",
         [](const TempFolder& f) {
             f.write("victim", "untouched");
             // Opening out.dat.tmp for writing would follow this link and overwrite the victim.
             fs::create_symlink(f / "victim", f / "out.dat.tmp");
             return f / "out.dat";
         },
         true,
         [](const TempFolder& f) {
             EXPECT_EQ(f.read("victim"), "untouched");
             EXPECT_EQ(f.read("out.dat"), "NEW");
         }},
        {"a user's NAME.tmp: left alone",
         [](const TempFolder& f) {
             f.write("report.dat.tmp", "mine");
             return f / "report.dat";
         },
         true, [](const TempFolder& f) { EXPECT_EQ(f.read("report.dat.tmp"), "mine"); }},
        {"folder: refused",
         [](const TempFolder& f) {
             fs::create_directory(f / "dir.dat");
             return f / "dir.dat";
         },
         false, [](const TempFolder& f) { EXPECT_TRUE(fs::is_directory(f / "dir.dat")); }},
        {"device: refused, still a device",
         [superuser](const TempFolder& f) {
             // The superuser makes a null device of its own; anyone else tries the system's.
             if (!superuser) return fs::path("/dev/null");
             // Major 1, minor 3 is the null device on Linux. With a node of its own, the
             // superuser's run cannot replace the system's /dev/null if the refusal ever stops
             // working.
             EXPECT_EQ(::mknod((f / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             return f / "null";
         },
         false,
         [superuser](const TempFolder& f) {
             EXPECT_TRUE(fs::is_character_file(superuser ? f / "null" : fs::path("/dev/null")));
         }},
        {"FIFO: refused, still a FIFO",
         [](const TempFolder& f) {
             // An ordinary open for writing would block here, since nobody reads from the pipe.
             // The refusal has to come from the file type, or the test would hang.
             EXPECT_EQ(::mkfifo((f / "pipe.dat").c_str(), 0600), 0);
             return f / "pipe.dat";
         },
         false, [](const TempFolder& f) { EXPECT_TRUE(fs::is_fifo(f / "pipe.dat")); }},
        {"symbolic link to a FIFO: refused",
         [](const TempFolder& f) {
             EXPECT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
             // The link itself is acceptable, so the type that decides is that of its destination.
             fs::create_symlink("pipe", f / "to-pipe.dat");
             return f / "to-pipe.dat";
         },
         false, [](const TempFolder& f) { EXPECT_TRUE(fs::is_fifo(f / "pipe")); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path target = c.setUp(folder);
        const FileResult result = writeFileAtomically(target, "NEW");
        EXPECT_EQ(result.ok, c.written) << c.label << ": " << fileFailureText(result);
        if (!c.written)
            EXPECT_NE(fileFailureText(result).find("not a regular file"), std::string::npos) << c.label;
        c.check(folder);
        // Covers only the top folder; the case with a subfolder checks that one in its own check
        // function.
        EXPECT_TRUE(temporariesIn(folder.path()).empty()) << c.label;
    }
}

TEST(FileIO, AReadOnlyFolderLeavesTheOldFile) {
    TempFolder folder;
    const fs::path place = folder / "ro";
    SmallFilesystem small(place);
    // Written while the folder still allows it. The stream is a temporary object, so the file is
    // flushed and closed at the end of the statement.
    std::ofstream(place / "forms.dat") << "old";
    // Permission bits do not hold back the superuser, who therefore needs a read-only mount; for
    // anyone else, taking away write permission on the folder already stops a temporary from being
    // created. The system reports the two with different error codes, and both have to become
    // accessDenied.
    if (small.mounted()) {
        ASSERT_TRUE(small.makeReadOnly());
    } else if (::geteuid() != 0) {
        fs::permissions(place, fs::perms(0555));
    } else {
        GTEST_SKIP() << "the superuser cannot be kept out of a folder here";
    }
    const FileResult result = writeFileAtomically(place / "forms.dat", "new");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.cause, FileCause::accessDenied);
    EXPECT_EQ(TempFolder::readFile(place / "forms.dat"), "old");
    EXPECT_TRUE(temporariesIn(place).empty());
    // Write permission has to come back before the TempFolder is destroyed, or the files inside
    // could not be deleted.
    if (!small.mounted()) fs::permissions(place, fs::perms(0755));
}

TEST(FileIO, AFullDiskLeavesTheOldFile) {
    TempFolder folder;
    const fs::path place = folder / "small";
    SmallFilesystem small(place);
    if (!small.mounted()) GTEST_SKIP() << "no small filesystem here; the full disk seam is tested above";
    std::ofstream(place / "forms.dat") << "old";
    // 200000 bytes cannot fit into the 64 KiB (65536 bytes) of the mount, so the write runs out of
    // space partway.
    const FileResult result = writeFileAtomically(place / "forms.dat", std::string(200000, 'x'));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.cause, FileCause::diskFull);
    EXPECT_EQ(TempFolder::readFile(place / "forms.dat"), "old");
    EXPECT_TRUE(temporariesIn(place).empty());
    // A partial temporary left behind would still occupy the filesystem, and even these few bytes
    // might not fit.
    EXPECT_TRUE(writeFileAtomically(place / "forms.dat", "fits").ok) << "the space was given back";
}

// Stopped while its temporary holds all the text, or at the very last step before the rename: the
// temporary is private to its owner either way, and the next write removes it.
TEST(FileIO, AWriterKilledWhileItsTemporaryExistsExposesNothingAndIsCleanedUpNextTime) {
    using Point = std::function<void(const fs::path&)> WriteFaults::*;
    // The pointer to member selects which hook kills the writer, so both moments run through the
    // same steps.
    for (const auto& [label, point] :
         {std::pair<const char*, Point>{"all text written", &WriteFaults::whileTemporaryExists},
          {"just before the rename", &WriteFaults::beforeReplacing}}) {
        TempFolder folder;
        folder.write("out.dat", "old");
        // The old file is readable by all, so a temporary that took over its mode too early would
        // show up in the 077 check below.
        fs::permissions(folder / "out.dat", fs::perms(0644));
        ::umask(022);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FailingFileSystem disk;
            // SIGKILL cannot be caught, so no destructor or cleanup runs and the temporary stays.
            // If the hook were never reached, the child would exit normally and the WIFSIGNALED
            // check would fail.
            disk.write.*point = [](const fs::path&) { ::kill(::getpid(), SIGKILL); };
            writeFileAtomically(folder / "out.dat", "plaintext passwords", {}, disk);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << label;

        EXPECT_EQ(folder.read("out.dat"), "old") << label;
        const auto left = temporariesIn(folder.path());
        // Exactly one leftover is required before left[0] is used; it also shows that the child
        // really died while the temporary existed.
        ASSERT_EQ(left.size(), 1u) << label;
        EXPECT_EQ(modeOf(left[0]) & 077, 0u) << label << ": readable by nobody but its owner";

        ASSERT_TRUE(writeFileAtomically(folder / "out.dat", "new").ok) << label;
        EXPECT_TRUE(temporariesIn(folder.path()).empty()) << label;
        EXPECT_EQ(folder.read("out.dat"), "new") << label;
        // The mode still comes from the old file, not from the private leftover that was swept.
        EXPECT_EQ(modeOf(folder / "out.dat") & 07777, 0644u) << label;
    }
}

TEST(FileIO, ALinkToAPipeIsRefusedAsAPipe) {
    TempFolder folder;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // As /dev/stdout is when the output goes to a pipe: a link the system resolves to the pipe.
    fs::create_symlink("/proc/self/fd/" + std::to_string(ends[1]), folder / "out.dat");
    // The link leads through /proc to the pipe's write end, and reading that link gives text such
    // as "pipe:[123]", which is not a usable path. The type has to come from asking the system
    // about the opened target. Both ends stay open until the write returns, as the link works only
    // while the descriptor exists.
    const FileResult result = writeFileAtomically(folder / "out.dat", "x");
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(fileFailureText(result).find("not a regular file"), std::string::npos)
        << fileFailureText(result);
}

TEST(FileIO, AKilledWritersTemporaryIsRemovedByTheNextWriteOfAnyDataFileInTheFolder) {
    TempFolder folder;
    folder.write("forms.dat", "old");
    // Well formed, but it belongs to notes.dat, which is not among the names swept on behalf of
    // other files.
    folder.write("notes.dat.tokenwerk-0123456789abcdef.tmp", "not a data file's: left alone");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FailingFileSystem disk;
        disk.write.whileTemporaryExists = [](const fs::path&) { ::kill(::getpid(), SIGKILL); };
        writeFileAtomically(folder / "forms.dat", "plaintext passwords", {}, disk);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The planted file and the one the killed child left. Without this count, the sweep below
    // could pass with nothing to remove.
    ASSERT_EQ(temporariesIn(folder.path()).size(), 2u);

    // The target is settings.dat, yet the leftover of forms.dat has to go: passwords in plain text
    // must not wait for the next save of the same file.
    ASSERT_TRUE(writeFileAtomically(folder / "settings.dat", "settings").ok);
    const auto left = temporariesIn(folder.path());
    ASSERT_EQ(left.size(), 1u) << "forms.dat's leftover is gone";
    EXPECT_EQ(left[0].filename(), "notes.dat.tokenwerk-0123456789abcdef.tmp");
    EXPECT_EQ(folder.read("forms.dat"), "old");
}

TEST(FileIO, TheTemporaryIsPrivateUntilItReplacesTheFile) {
    TempFolder folder;
    folder.write("shared.dat", "old");
    fs::permissions(folder / "shared.dat", fs::perms(0644));
    std::vector<mode_t> seen;
    FailingFileSystem disk;
    // The hooks run in order, first with all text written and then right before the rename, so
    // seen gets two entries.
    disk.write.whileTemporaryExists = [&](const fs::path& temporary) {
        seen.push_back(modeOf(temporary) & 07777);
    };
    disk.write.beforeReplacing = [&](const fs::path& temporary) {
        seen.push_back(modeOf(temporary) & 07777);
    };
    ASSERT_TRUE(writeFileAtomically(folder / "shared.dat", "new", {}, disk).ok);
    // The old file's 0644 must not appear on the temporary at either moment, even though the
    // finished file has it.
    EXPECT_EQ(seen, (std::vector<mode_t>{0600, 0600}))
        << "private while it holds the text under its own name, up to the rename";
    EXPECT_EQ(modeOf(folder / "shared.dat") & 07777, 0644u);
}

TEST(FileIO, KeepingAsideOnAFullDiskLeavesNoPartialCopy) {
    TempFolder folder;
    const fs::path place = folder / "small";
    SmallFilesystem small(place);
    if (!small.mounted()) GTEST_SKIP() << "no small filesystem here; the full disk seam is tested above";
    // 40000 of 65536 bytes are taken, which leaves at most 25536, too little for a second copy of
    // 40000.
    std::ofstream(place / "forms.dat") << std::string(40000, 'd');
    // Repeated, since every failed attempt could add another partial file; the loop below accepts
    // no name but forms.dat.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const FileResult result = keepAsideBeforeReplacing(place / "forms.dat");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.cause, FileCause::diskFull);
    }
    for (const auto& entry : fs::directory_iterator(place))
        EXPECT_EQ(entry.path().filename(), "forms.dat") << "left behind: " << entry.path();
}

#if TOKENWERK_ADDRESS_SPACE_LIMITS
// The read-back copy of a large file needs as much memory again: a write that cannot get it fails
// with that reason, and leaves the old file and no temporary.
TEST(FileIO, AWriteThatRunsOutOfMemoryLeavesTheOldFileAndNoTemporary) {
    TempFolder folder;
    folder.write("forms.dat", "old");
    constexpr std::size_t kBytes = std::size_t{96} << 20;
    // The limit is 96 + 48 = 144 MiB: enough for the text itself, but not for the 192 MiB needed
    // once the read-back holds a second copy.
    const int status = exitStatusUnderAddressLimit(kBytes + (std::size_t{48} << 20), [&] {
        // Allocated inside the limited call, so that the text counts against the limit.
        std::string bytes(kBytes, 'x');
        const FileResult result = writeFileAtomically(folder / "forms.dat", bytes);
        // The verdict is passed out as a status, 0 for the expected failure and 1 for anything
        // else, and checked after the call.
        return !result.ok &&
                       fileFailureText(result) == (folder / "forms.dat").string() +
                                                      " could not be written: there is not enough memory. "
                                                      "The old file is unchanged."
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(folder.read("forms.dat"), "old");
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
}
#endif

#endif

// A failing file system is handed to one write: any other write, even one made while it runs, goes
// to the real disk and succeeds.
TEST(FileIO, AFaultHandedToOneWriteLeavesEveryOtherWriteAlone) {
    TempFolder folder;
    folder.write("forms.dat", "old list");
    FailingFileSystem fullDisk;
    fullDisk.write.failAfterBytes = 0;
    EXPECT_FALSE(writeFileAtomically(folder / "forms.dat", "new list", {}, fullDisk).ok);
    EXPECT_TRUE(writeFileAtomically(folder / "settings.dat", "settings").ok) << "the real disk is not full";

    FailingFileSystem watched;
    FileResult during;
    // This write starts while the temporary of forms.dat is complete and waiting for its rename. A
    // write of settings.dat also sweeps leftovers of forms.dat, so the sweep has to spare a
    // temporary still in use, or the outer write would have nothing to rename.
    watched.write.beforeReplacing = [&](const fs::path&) {
        during = writeFileAtomically(folder / "settings.dat", "settings meanwhile");
    };
    ASSERT_TRUE(writeFileAtomically(folder / "forms.dat", "new list", {}, watched).ok);
    // Checked only after the outer write, since during is filled in by the hook; a hook that never
    // ran would also show in the contents of settings.dat below.
    EXPECT_TRUE(during.ok) << fileFailureText(during);
    EXPECT_EQ(folder.read("forms.dat"), "new list");
    EXPECT_EQ(folder.read("settings.dat"), "settings meanwhile");
}
