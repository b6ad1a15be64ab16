// An import under a limit on the tool's address space (`ulimit -v`): whatever the limit, the built
// tool imports every record or refuses with "Not enough memory to import FILE." and leaves the
// folder as it was; it never dies on the way.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "core/storage/FormsFile.h"
#include "core/storage/StoredPasswordsFile.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/Installation.h"

#if TOKENWERK_ADDRESS_SPACE_LIMITS

namespace {

struct ToolRun {
    int code;
    std::string err;
};

// `tokenwerk ARGS` with its address space limited to `kilobytes`.
ToolRun runUnderLimit(std::uint64_t kilobytes, const std::string& args) {
    const TempFolder io;
    const std::string command = "ulimit -v " + std::to_string(kilobytes) + " && '" TOKENWERK_CLI_PATH "' " +
                                args + " >/dev/null 2>'" + (io / "err").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), io.read("err")};
}

// The folder's files with their sizes and a digest of their bytes, but for the lock file every
// import leaves.
std::map<std::string, std::string> folderContents(const TempFolder& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = folder.read(name);
        if (name != "tokenwerk.lock")
            contents[name] =
                std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return contents;
}

}  // namespace

TEST(CliImportMemory, UnderAnyAddressSpaceLimitAnImportIsWholeOrRefusedWithNothingChanged) {
    // 1.5 million empty records: 18 MB on disk, about 150 MB as records, more again for the save.
    constexpr std::int32_t kRecords = 1500000;
    const TempFolder source;
    source.write("empty-records.dat",
                 std::string(kFormsHeader) + le32(kRecords) + std::string(12 * std::size_t{kRecords}, '\0'));
    const std::string file = (source / "empty-records.dat").string();
    const std::string refusal = "tokenwerk: Error: Not enough memory to import " + file + ".";

    bool refused = false, imported = false;
    for (const std::uint64_t megabytes : {64, 128, 192, 256, 320, 400, 1024}) {
        TestInstallation install;
        install.add({{"kept", "pw", "u"}});
        install.save();
        const auto before = folderContents(install.folder);
        const ToolRun r =
            runUnderLimit(megabytes * 1024, "stored import '" + file + "' --folder '" + install.dir() + "'");
        const std::string label = std::to_string(megabytes) + " MB: " + r.err;
        if (r.code == 0) {
            imported = true;
            EXPECT_NE(r.err.find("the list holds " + std::to_string(kRecords + 1) + " records"),
                      std::string::npos)
                << label;
            continue;
        }
        refused = true;
        EXPECT_EQ(r.code, 1) << label;
        EXPECT_EQ(r.err.rfind(refusal, 0), 0u) << label;
        EXPECT_EQ(folderContents(install.folder), before) << label;
    }
    EXPECT_TRUE(refused) << "the smallest limit leaves too little for the import";
    EXPECT_TRUE(imported) << "the largest limit leaves enough for the import";
}

#endif
#endif
