/*
 * Derives keys from passwords with Argon2id and decides how costly a derivation may be. A new key
 * takes the setup parameters, measured once per process, and a random salt; an existing file's key
 * is derived again from the salt and parameters given. Both ways pass through derive, which
 * applies the limits before it allocates or computes anything.
 */
#include "core/storage/StrongKey.h"

#include <argon2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "core/platform/Memory.h"
#include "core/platform/SystemRandom.h"

namespace {

// Raised before the library runs, so failed derivations and the calibration run count too.
std::atomic<std::uint64_t> derivationsStarted{0};

Argon2Parameters measuredSetup() {
    Argon2Parameters parameters{setupMemoryKiB(platform::installedMemory()), kArgon2Floor.passes,
                                setupLanes(std::thread::hardware_concurrency())};
    std::array<std::uint8_t, kStrongSaltBytes> salt{};
    std::array<std::uint8_t, kStrongKeyBytes> key{};
    const auto start = std::chrono::steady_clock::now();
    // When the trial run fails there is no time to scale by, and the floor's passes stay.
    if (!argon2id("calibration", salt, parameters, key)) return parameters;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    parameters.passes = calibratedPasses(parameters.passes, took.count());
    return parameters;
}

}  // namespace

// Figures that are in range one by one can still be refused together: 512 MiB and 64 passes are
// each at their limit, but their product is four times the work allowed. At 512 MiB, 16 passes are
// the most.
bool acceptableArgon2Parameters(const Argon2Parameters& p) {
    return p.memoryKiB >= kArgon2Floor.memoryKiB && p.memoryKiB <= kArgon2MostMemoryKiB &&
           p.passes >= kArgon2Floor.passes && p.passes <= kArgon2MostPasses && p.lanes >= 1 &&
           p.lanes <= kArgon2MostLanes && std::uint64_t{p.memoryKiB} * p.passes <= kArgon2MostWorkKiBPasses;
}

std::string argon2ParametersText(const Argon2Parameters& p) {
    // Whole MiB are shown as such: 65536 gives "64 MiB", 65537 gives "65537 KiB".
    const std::string memory = p.memoryKiB % 1024 == 0 ? std::to_string(p.memoryKiB / 1024) + " MiB"
                                                       : std::to_string(p.memoryKiB) + " KiB";
    return memory + " of memory, " + std::to_string(p.passes) + (p.passes == 1 ? " pass, " : " passes, ") +
           std::to_string(p.lanes) + (p.lanes == 1 ? " lane" : " lanes");
}

bool argon2id(std::string_view password, std::span<const std::uint8_t> salt,
              const Argon2Parameters& parameters, std::span<std::uint8_t> out) {
    ++derivationsStarted;
    // The library takes the passes before the memory, the reverse of the order in
    // Argon2Parameters.
    return argon2id_hash_raw(parameters.passes, parameters.memoryKiB, parameters.lanes, password.data(),
                             password.size(), salt.data(), salt.size(), out.data(), out.size()) == ARGON2_OK;
}

std::shared_ptr<const StrongKey> StrongKey::derive(std::string_view password,
                                                   const std::array<std::uint8_t, kStrongSaltBytes>& salt,
                                                   const Argon2Parameters& parameters) {
    if (!acceptableArgon2Parameters(parameters)) return nullptr;
    auto key = std::make_shared<StrongKey>();
    key->parameters_ = parameters;
    key->salt_ = salt;
    if (!argon2id(password, salt, parameters, {key->key_.data(), key->key_.size()})) return nullptr;
    return key;
}

std::shared_ptr<const StrongKey> StrongKey::establish(std::string_view password,
                                                      const Argon2Parameters& parameters) {
    std::array<std::uint8_t, kStrongSaltBytes> salt{};
    fillSystemRandom(salt.data(), salt.size());
    return derive(password, salt, parameters);
}

std::uint32_t setupLanes(unsigned cores) {
    // hardware_concurrency may return 0 when the count is unknown; that becomes one lane.
    return std::clamp(cores, 1u, kArgon2MostSetupLanes);
}

std::uint32_t setupMemoryKiB(std::uint64_t installedBytes) {
    return installedBytes >= (std::uint64_t{4} << 30) ? kArgon2MostSetupMemoryKiB : kArgon2Floor.memoryKiB;
}

std::uint32_t calibratedPasses(std::uint32_t passes, double seconds, double target) {
    // Written as a negation so that NaN is caught along with zero and negative times.
    if (!(seconds > 0)) return kArgon2Floor.passes;
    // Takes time to grow in step with passes: 3 passes in 0.1 s give 15 for a target of 0.5 s,
    // while 3 passes in 2 s give 1, raised to the floor of 3. Clamping comes before the cast,
    // since converting a double out of the integer's range is undefined.
    const double wanted = std::round(passes * target / seconds);
    return static_cast<std::uint32_t>(std::clamp(wanted, static_cast<double>(kArgon2Floor.passes),
                                                 static_cast<double>(kArgon2MostSetupPasses)));
}

Argon2Parameters setupArgon2Parameters() {
    static std::once_flag measured;
    static Argon2Parameters parameters;
    // Threads that arrive during the measurement wait for it, so none reads `parameters` half set.
    std::call_once(measured, [] { parameters = measuredSetup(); });
    return parameters;
}

std::uint64_t argon2idDerivationsStarted() {
    return derivationsStarted;
}
