#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// AES-256-GCM from the system's own library: CNG on Windows, OpenSSL's libcrypto elsewhere.
inline constexpr std::size_t kGcmKeyBytes = 32;
inline constexpr std::size_t kGcmNonceBytes = 12;
inline constexpr std::size_t kGcmTagBytes = 16;

// `plain` encrypted under `key` and `nonce`, with `associated` authenticated beside it: the
// cipher text followed by its 16-byte tag. Nothing when the library fails.
std::optional<std::string> sealAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view plain);

// The plain text of `sealed` (cipher text and tag); nothing when the tag does not match: another
// key, or any byte of `sealed`, `associated` or the nonce changed.
std::optional<std::string> openAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view sealed);

}  // namespace platform
