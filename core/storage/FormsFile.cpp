/*
 * Supplies the size limit for stored-passwords files, which a non-zero test value overrides, and
 * the path of the encrypted list.
 */
#include "core/storage/FormsFile.h"

namespace {

constexpr std::uint64_t kRealFileLimit = std::uint64_t{512} << 20;
std::uint64_t testFileLimit = 0;

}  // namespace

std::uint64_t storedPasswordsFileLimit() {
    return testFileLimit ? testFileLimit : kRealFileLimit;
}

void setStoredPasswordsFileLimitForTesting(std::uint64_t bytes) {
    testFileLimit = bytes;
}

std::filesystem::path encryptedFormsPath(const DataFiles& files) {
    return files.installFolder / "forms.dat";
}
