#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/platform/LockedMemory.h"
#include "core/storage/ListState.h"
#include "core/storage/StrongKey.h"

// The stored passwords' key material while it is known, and the layout forms.dat is written in.
// The compatible format's key and vector (hex text) live in memory the system is asked not to page
// out, as the strong key does; wipe() forgets both formats' keys, as a lock does.
class StoredPasswordsKeys {
  public:
    // The most hex digits kept of a key or a vector: the cipher reads 64 of each.
    static constexpr std::size_t kMostHexDigits = 128;

    StoredPasswordsKeys() = default;
    // A copy is a second locked block (an apply keeps one to put back), never a shared one.
    StoredPasswordsKeys(const StoredPasswordsKeys& other);
    StoredPasswordsKeys& operator=(const StoredPasswordsKeys& other);

    ListFormat format = ListFormat::Plain;
    std::shared_ptr<const StrongKey> strongKey;  // the strong format's key while known
    // The Argon2id parameters a new strong key, and an access record set with it, are given: those
    // measured on this machine unless set (tests set the floor, where more would only cost time).
    std::optional<Argon2Parameters> setupParameters;
    Argon2Parameters newKeyParameters() const {
        return setupParameters ? *setupParameters : setupArgon2Parameters();  // measured only when needed
    }

    // The compatible format's key and vector; longer texts keep their first kMostHexDigits.
    void setCompatible(std::string_view keyHex, std::string_view ivHex);
    std::string_view compatibleKey() const;
    std::string_view compatibleIv() const;
    void clearCompatible();

    // Forgets both formats' keys; the layout stays.
    void wipe();

  private:
    LockedBuffer buffer_{2 * kMostHexDigits};  // the key's digits, then the vector's
    std::size_t keyLength_ = 0;
    std::size_t ivLength_ = 0;
};
