// The tool wipes the typed password and every copy of the decrypted list it made before their
// memory goes back: every block given back while `stored list` runs is searched for them.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <sstream>
#include <streambuf>

#include "cli/Commands.h"
#include "core/storage/StrongKey.h"
#include "core/storage/StrongStoredPasswords.h"
#include "tests/support/FreedMemoryWatch.h"
#include "tests/support/Installation.h"

namespace {

// Standard output that takes everything and keeps nothing, so only the tool's own copies count.
class DiscardedOutput final : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize size) override { return size; }
};

TEST(CliSecretWiping, AListedFolderLeavesNoCopyOfThePasswordOrTheListInFreedMemory) {
    const std::string typed = "typed-pw-9d0e3b7c61a2f458";
    const std::string stored = "stored-pw-5a8c2e4f7b1d0936";
    const std::string shortStored = "Sh0rt!x9";
    for (const bool strong : {false, true}) {
        TestInstallation install;
        install.settings.encryptStoredPasswords = true;
        install.keys.setupParameters = kArgon2Floor;
        if (strong)
            ASSERT_TRUE(establishStrongEncryption(install.settings, install.keys, typed));
        else
            install.encrypt(typed);
        install.add({{"alice", stored, "https://a.example/"}, {shortStored, "x\ty", "u"}});
        install.save();
        for (const std::string& secret : {typed, stored, shortStored}) {
            for (const bool json : {false, true}) {
                std::vector<std::string> args{"stored", "list", "--password-stdin", "--folder",
                                              install.dir()};
                if (json) args.push_back("--json");
                std::istringstream in(typed + "\n");
                DiscardedOutput discarded;
                std::ostream out(&discarded);
                std::ostringstream err;
                int code = -1;
                {
                    const FreedMemoryWatch watch(secret);
                    code = runTokenwerk(args, in, out, err);
                    EXPECT_EQ(watch.blocksHoldingTheSecret(), 0)
                        << (strong ? "strong" : "compatible") << (json ? " --json" : "") << ": " << secret;
                }
                EXPECT_EQ(code, 0) << err.str();
            }
        }
    }
}

}  // namespace

#endif
