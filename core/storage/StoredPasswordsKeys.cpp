#include "core/storage/StoredPasswordsKeys.h"

#include <algorithm>
#include <cstring>

StoredPasswordsKeys::StoredPasswordsKeys(const StoredPasswordsKeys& other)
    : format(other.format), strongKey(other.strongKey), setupParameters(other.setupParameters) {
    setCompatible(other.compatibleKey(), other.compatibleIv());
}

StoredPasswordsKeys& StoredPasswordsKeys::operator=(const StoredPasswordsKeys& other) {
    if (this == &other) return *this;
    format = other.format;
    strongKey = other.strongKey;
    setupParameters = other.setupParameters;
    setCompatible(other.compatibleKey(), other.compatibleIv());
    return *this;
}

void StoredPasswordsKeys::setCompatible(std::string_view keyHex, std::string_view ivHex) {
    clearCompatible();
    keyLength_ = std::min(keyHex.size(), kMostHexDigits);
    ivLength_ = std::min(ivHex.size(), kMostHexDigits);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (keyLength_) std::memcpy(buffer_.data(), keyHex.data(), keyLength_);
    if (ivLength_) std::memcpy(buffer_.data() + kMostHexDigits, ivHex.data(), ivLength_);
}

// The view borrows the buffer, so a later set or wipe changes what it shows.
std::string_view StoredPasswordsKeys::compatibleKey() const {
    return {reinterpret_cast<const char*>(buffer_.data()), keyLength_};
}

std::string_view StoredPasswordsKeys::compatibleIv() const {
    return {reinterpret_cast<const char*>(buffer_.data()) + kMostHexDigits, ivLength_};
}

void StoredPasswordsKeys::clearCompatible() {
    buffer_.wipe();
    keyLength_ = ivLength_ = 0;
}

void StoredPasswordsKeys::wipe() {
    clearCompatible();
    // Drops this object's share only; a copy made earlier still holds the strong key.
    strongKey.reset();
}
