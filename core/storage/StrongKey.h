#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/platform/LockedMemory.h"

// The strong format's key: Argon2id (RFC 9106) over the password and a random 16-byte salt, as the
// reference implementation of its authors computes it.

inline constexpr std::size_t kStrongSaltBytes = 16;
inline constexpr std::size_t kStrongKeyBytes = 32;

struct Argon2Parameters {
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;
    bool operator==(const Argon2Parameters&) const = default;
};

// RFC 9106's second recommended setting, below which no setup of ours goes.
inline constexpr Argon2Parameters kArgon2Floor{64u << 10, 3, 1};
// The most a setup of ours writes: setupMemoryKiB's larger figure, calibratedPasses's ceiling and
// setupLanes's.
inline constexpr std::uint32_t kArgon2MostSetupMemoryKiB = 128u << 10;
inline constexpr std::uint32_t kArgon2MostSetupPasses = 16;
inline constexpr std::uint32_t kArgon2MostSetupLanes = 4;
// A reader accepts up to four times that, in each figure and in the work of one derivation (memory
// times passes): room for a setup of a later version, while a file asking for more (gigabytes,
// a minute per attempt) is damaged or hostile and is refused before anything is derived.
inline constexpr std::uint32_t kArgon2ReaderMargin = 4;
inline constexpr std::uint32_t kArgon2MostMemoryKiB = kArgon2ReaderMargin * kArgon2MostSetupMemoryKiB;
inline constexpr std::uint32_t kArgon2MostPasses = kArgon2ReaderMargin * kArgon2MostSetupPasses;
inline constexpr std::uint32_t kArgon2MostLanes = kArgon2ReaderMargin * kArgon2MostSetupLanes;
inline constexpr std::uint64_t kArgon2MostWorkKiBPasses =
    std::uint64_t{kArgon2ReaderMargin} * kArgon2MostSetupMemoryKiB * kArgon2MostSetupPasses;

// True for parameters some setup of ours can have written: from the floor up to the limits above.
bool acceptableArgon2Parameters(const Argon2Parameters& parameters);
// The figures of `parameters` as a message names them: "1024 MiB of memory, 100 passes, 1 lane".
std::string argon2ParametersText(const Argon2Parameters& parameters);

// A derived key with the salt and parameters it came from, so a save needs no new derivation. It
// lives in memory the system is asked not to page out, and is wiped when it goes.
class StrongKey {
  public:
    StrongKey() = default;
    StrongKey(const StrongKey&) = delete;
    StrongKey& operator=(const StrongKey&) = delete;

    std::span<const std::uint8_t, kStrongKeyBytes> bytes() const {
        return std::span<const std::uint8_t, kStrongKeyBytes>(key_.data(), kStrongKeyBytes);
    }
    const Argon2Parameters& parameters() const { return parameters_; }
    const std::array<std::uint8_t, kStrongSaltBytes>& salt() const { return salt_; }

    // The key for `password` under `salt` and `parameters`; nothing when the parameters are not
    // acceptable ones (nothing is allocated for them) or the library fails.
    static std::shared_ptr<const StrongKey> derive(std::string_view password,
                                                   const std::array<std::uint8_t, kStrongSaltBytes>& salt,
                                                   const Argon2Parameters& parameters);
    // A key under a new random salt and the setup `parameters` (setupArgon2Parameters on this
    // machine).
    static std::shared_ptr<const StrongKey> establish(std::string_view password,
                                                      const Argon2Parameters& parameters);

  private:
    LockedBuffer key_{kStrongKeyBytes};
    Argon2Parameters parameters_;
    std::array<std::uint8_t, kStrongSaltBytes> salt_{};
};

// Argon2id of `password` and `salt` into `out` with the reference library; false when it fails.
// Takes any parameters the library takes: the callers check them first.
bool argon2id(std::string_view password, std::span<const std::uint8_t> salt,
              const Argon2Parameters& parameters, std::span<std::uint8_t> out);

// The parameters a new key gets on this machine: lanes = min(4, cores), 64 MiB of memory (128 MiB
// with 4 GiB or more installed), passes so that one derivation takes about half a second, never
// below the floor. Measured once per process.
Argon2Parameters setupArgon2Parameters();
// The figures the setup goes by, apart from the measurement.
std::uint32_t setupLanes(unsigned cores);
std::uint32_t setupMemoryKiB(std::uint64_t installedBytes);
// Passes for about `target` seconds, given that `passes` took `seconds`: never below the floor,
// never above kArgon2MostSetupPasses.
std::uint32_t calibratedPasses(std::uint32_t passes, double seconds, double target = 0.5);

// How many derivations have been started in this process, so a test can show that a file was
// refused before any.
std::uint64_t argon2idDerivationsStarted();
