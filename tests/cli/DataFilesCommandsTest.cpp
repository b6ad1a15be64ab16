// The folder's data files as the command line tool meets them: a file that is there and cannot be
// read stops every command with its name and the reason, and no file is written.
#include <gtest/gtest.h>

// POSIX fixtures (pipes, links, error numbers); the program's side is tested under Wine.
#if !defined(_WIN32)

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "cli/Commands.h"
#include "core/platform/FileRead.h"
#include "core/storage/SettingsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/CliRun.h"
#include "tests/support/Installation.h"

namespace {

// The tool as its own process, stopped by an alarm after 20 s: a tool that waits forever fails
// the test instead of holding it.
CliResult runGuarded(const std::vector<std::string>& args, bool& hung) {
    const TempFolder io;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>("tokenwerk")};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        alarm(20);  // kept across exec
        execv(TOKENWERK_CLI_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    hung = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, io.read("out"), io.read("err")};
}

// A plain folder with two records, and a file of one record to import.
struct TwoRecordInstallation : TestInstallation {
    std::string settingsBytes, formsBytes;

    TwoRecordInstallation() {
        add({{"alice", "pw1", "u1"}, {"bob", "pw2", "u2"}});
        save();
        settingsBytes = folder.read("settings.dat");
        formsBytes = folder.read("forms.dat");
        DataFiles elsewhere;
        StoredPasswordList other;
        other.insert(other.end(), {{"carol", "pw3", "u3"}});
        EXPECT_TRUE(savePlainStoredPasswords(other, elsewhere, folder / "import.dat", prompt));
    }
    std::vector<std::vector<std::string>> commands() const {
        return {{"stored", "import", path("import.dat"), "--folder", dir()},
                {"stored", "export", path("export.dat"), "--folder", dir()},
                {"stored", "list", "--folder", dir()},
                {"passwords", "--folder", dir()}};
    }
    // The folder's entries other than the two data files and the import file.
    std::vector<std::string> otherEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "settings.dat" && name != "forms.dat" && name != "import.dat" &&
                name != "tokenwerk.lock")
                names.push_back(name);
        }
        return names;
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A failure is said once, with its own reason: no sentence of it ends in a doubled full stop, and
// the line for a forms.dat without settings.dat appears only where that is the cause.
void expectOneClearReason(const std::string& err, const std::string& label) {
    for (const std::string& line : outputLines(err)) {
        EXPECT_FALSE(line.ends_with("..") || contains(line, ".. ")) << label << "\n" << line;
        EXPECT_FALSE(contains(line, "no settings.dat beside it")) << label << "\n" << line;
    }
}

}  // namespace

TEST(CliDataFiles, AFileTheSystemRefusesStopsEveryCommandAndChangesNothing) {
    struct Case {
        const char* file;
        int error;
        const char* reason;
    };
    for (const Case& c :
         {Case{"forms.dat", EIO, "input/output error"}, Case{"forms.dat", ESTALE, "stale file handle"},
          Case{"forms.dat", EACCES, "permission denied"}, Case{"settings.dat", EIO, "input/output error"},
          Case{"settings.dat", EACCES, "permission denied"}}) {
        const TwoRecordInstallation install;
        FailingFileSystem refusing;
        refusing.readError = [&](const std::filesystem::path& path) {
            return path.filename() == c.file ? c.error : 0;
        };
        for (const auto& command : install.commands()) {
            if (command[0] == "passwords" && std::string(c.file) == "forms.dat") continue;
            const CliResult result = runCliOn(refusing, command);
            const std::string label =
                std::string(c.file) + " " + c.reason + ": " + command[0] + " " + command[1];
            EXPECT_EQ(result.code, 1) << label << "\n" << result.err;
            EXPECT_TRUE(contains(result.err, install.path(c.file) + " could not be read: " + c.reason))
                << label << "\n"
                << result.err;
            EXPECT_TRUE(result.out.empty()) << label;
            expectOneClearReason(result.err, label);
        }
        EXPECT_EQ(install.folder.read("settings.dat"), install.settingsBytes) << c.file;
        EXPECT_EQ(install.folder.read("forms.dat"), install.formsBytes) << c.file;
        EXPECT_EQ(install.otherEntries(), std::vector<std::string>{})
            << c.file << ": nothing written or kept aside";
    }
}

// Without a seam: links that lead nowhere, a folder, a pipe and a device under a data file's name.
// A pipe without a writer held the tool forever; the others read as absent files.
TEST(CliDataFiles, ANameThatIsNoRegularFileStopsEveryCommandWithoutWaiting) {
    struct Case {
        const char* label;
        const char* file;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const char* notRegular = "it is not a regular file (a folder, device or pipe)";
    const Case cases[] = {
        {"pipe", "settings.dat", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, notRegular},
        {"pipe", "forms.dat", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, notRegular},
        {"folder", "settings.dat", [](const auto& p) { std::filesystem::create_directory(p); }, notRegular},
        {"device", "forms.dat", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         notRegular},
        {"link to nothing", "forms.dat",
         [](const auto& p) { std::filesystem::create_symlink("gone.dat", p); },
         "it is a symbolic link to a file that does not exist"},
        {"link to itself", "settings.dat",
         [](const auto& p) { std::filesystem::create_symlink(p.filename(), p); },
         "too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        const TwoRecordInstallation install;
        std::filesystem::remove(install.folder / c.file);
        c.make(install.folder / c.file);
        for (const auto& command : install.commands()) {
            if (command[0] == "passwords" && std::string(c.file) == "forms.dat") continue;
            bool hung = false;
            const CliResult result = runGuarded(command, hung);
            const std::string label =
                std::string(c.label) + " as " + c.file + ": " + command[0] + " " + command[1];
            ASSERT_FALSE(hung) << label;
            EXPECT_EQ(result.code, 1) << label << "\n" << result.err;
            EXPECT_TRUE(contains(result.err, install.path(c.file) + " could not be read: " + c.reason))
                << label << "\n"
                << result.err;
            expectOneClearReason(result.err, label);
        }
        const std::string other = std::string(c.file) == "forms.dat" ? "settings.dat" : "forms.dat";
        EXPECT_EQ(install.folder.read(other),
                  other == "forms.dat" ? install.formsBytes : install.settingsBytes)
            << c.label;
        EXPECT_FALSE(std::filesystem::exists(install.folder / "gone.dat"))
            << c.label << ": no file behind the link";
        EXPECT_EQ(install.otherEntries(), std::vector<std::string>{})
            << c.label << ": nothing written or kept aside";
    }
}

#endif
