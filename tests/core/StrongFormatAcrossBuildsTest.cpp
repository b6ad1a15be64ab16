// A strong file written by one build opens in the other: the Windows build (mingw's Argon2, CNG's
// AES-GCM) and the native one (Debian's libargon2, OpenSSL). The Windows build's test run drives it
// (tests/CMakeLists.txt): the native suite writes a file, the suite under Wine opens it and writes
// its own, the native suite opens that one. Run alone, without the two variables, it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/storage/StrongFormsFile.h"

namespace {

const std::vector<StoredPassword> kRecords = {
    {"alice", "s3cret,pw", "https://example.org/"},
    {"caf\xE9", "\x01\"q\"", ""},
    {"", "", "http://empty.example"},
};
constexpr const char* kPassword = "across builds \xE9";

std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(StrongFormatAcrossBuilds, OpensTheOtherBuildsFileAndWritesOne) {
    const std::string readPath = fromEnvironment("TOKENWERK_ACROSS_BUILDS_READ");
    const std::string writePath = fromEnvironment("TOKENWERK_ACROSS_BUILDS_WRITE");
    if (readPath.empty() && writePath.empty()) GTEST_SKIP() << "run by the Windows build's tests";
    if (!readPath.empty()) {
        std::ifstream in(readPath, std::ios::binary);
        ASSERT_TRUE(in) << "no file from the other build at " << readPath;
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::shared_ptr<const StrongKey> key;
        std::vector<StoredPassword> records;
        ASSERT_EQ(unlockStrongForms(bytes, kPassword, key, records), StrongOpen::Opened);
        EXPECT_EQ(records, kRecords);
        EXPECT_EQ(unlockStrongForms(bytes, "across builds", key, records), StrongOpen::WrongPassword);
    }
    if (!writePath.empty()) {
        const std::array<std::uint8_t, kStrongSaltBytes> salt{0x51, 0x0b, 0xa7};
        const auto key = StrongKey::derive(kPassword, salt, {kArgon2Floor.memoryKiB, 3, 2});
        ASSERT_TRUE(key);
        const auto bytes = sealStrongForms(kRecords, *key);
        ASSERT_TRUE(bytes);
        std::ofstream out(writePath, std::ios::binary | std::ios::trunc);
        out << *bytes;
        ASSERT_TRUE(out.flush());
    }
}

}  // namespace
