// AES-256-GCM from the system's CNG on Windows.
#include <windows.h>

#include <bcrypt.h>

#include <cstring>

#include "core/platform/AuthenticatedCipher.h"

namespace platform {

namespace {

// An AES key in GCM chaining mode, closed with its provider.
class GcmKey {
  public:
    // Reports failure through a null get(), which callers test before using the key.
    explicit GcmKey(std::span<const std::uint8_t, kGcmKeyBytes> key) {
        if (BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_AES_ALGORITHM, nullptr, 0) != 0) {
            // Keeps the destructor from closing a handle that was never opened.
            algorithm_ = nullptr;
            return;
        }
        // CNG takes the key bytes through a writable pointer, so it gets a local copy that is
        // wiped afterwards.
        std::uint8_t secret[kGcmKeyBytes];
        std::memcpy(secret, key.data(), sizeof secret);
        // The mode is set on the provider before the key is made, because the key takes it over
        // from there. The size is in bytes and includes the string's terminating null.
        if (BCryptSetProperty(algorithm_, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                              sizeof BCRYPT_CHAIN_MODE_GCM, 0) != 0 ||
            BCryptGenerateSymmetricKey(algorithm_, &key_, nullptr, 0, secret, sizeof secret, 0) != 0)
            key_ = nullptr;
        // Writes through a volatile pointer are kept even though the array is about to go out of
        // scope; a plain memset could be dropped. This runs whether or not the key was made.
        volatile std::uint8_t* wipe = secret;
        for (std::size_t i = 0; i < sizeof secret; ++i) wipe[i] = 0;
    }
    ~GcmKey() {
        // The key goes before the provider it was made from.
        if (key_) BCryptDestroyKey(key_);
        if (algorithm_) BCryptCloseAlgorithmProvider(algorithm_, 0);
    }
    // A copy would own the same handles and release them a second time.
    GcmKey(const GcmKey&) = delete;
    GcmKey& operator=(const GcmKey&) = delete;

    BCRYPT_KEY_HANDLE get() const { return key_; }

  private:
    BCRYPT_ALG_HANDLE algorithm_ = nullptr;
    BCRYPT_KEY_HANDLE key_ = nullptr;
};

// For input parameters that CNG declares writable; nothing may be written through the result.
unsigned char* writable(std::string_view text) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
}

// The structure holds pointers, not copies, so nonce, associated data and tag must outlive the
// cipher call. Encryption writes to `tag`, decryption reads it.
BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO modeInfo(std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                               std::string_view associated, unsigned char* tag) {
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
    // Clears the structure and sets its size and version, so it has to come before the fields are
    // filled. What is left at zero means a whole message in one call.
    BCRYPT_INIT_AUTH_MODE_INFO(info);
    // CNG takes these as writable pointers but only reads them.
    info.pbNonce = const_cast<unsigned char*>(nonce.data());
    info.cbNonce = kGcmNonceBytes;
    info.pbAuthData = associated.empty() ? nullptr : writable(associated);
    info.cbAuthData = static_cast<unsigned long>(associated.size());
    info.pbTag = tag;
    info.cbTag = kGcmTagBytes;
    return info;
}

// Lengths up to this fit the 32-bit unsigned long of Windows, so the casts in the calls below lose
// nothing.
constexpr std::size_t kLargestText = 0xFFFFFFF0u;

}  // namespace

std::optional<std::string> sealAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view plain) {
    // The text goes through in one call, not in pieces, so its full length has to fit.
    if (plain.size() > kLargestText || associated.size() > kLargestText) return std::nullopt;
    GcmKey gcm(key);
    if (!gcm.get()) return std::nullopt;
    unsigned char tag[kGcmTagBytes] = {};
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = modeInfo(nonce, associated, tag);
    std::string sealed(plain.size(), '\0');
    unsigned long written = 0;
    // The separate IV arguments stay null because the nonce travels in `info`. GCM adds no
    // padding, so any written length other than the input's counts as failure.
    if (BCryptEncrypt(gcm.get(), plain.empty() ? nullptr : writable(plain),
                      static_cast<unsigned long>(plain.size()), &info, nullptr, 0,
                      reinterpret_cast<unsigned char*>(sealed.data()),
                      static_cast<unsigned long>(sealed.size()), &written, 0) != 0 ||
        written != plain.size())
        return std::nullopt;
    // Text first, then tag: the layout openAes256Gcm splits again.
    sealed.append(reinterpret_cast<const char*>(tag), kGcmTagBytes);
    return sealed;
}

std::optional<std::string> openAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view sealed) {
    // The lower bound comes before the subtraction, which would wrap otherwise. A sealed text of
    // 20 bytes splits into 4 of cipher text and 16 of tag.
    if (sealed.size() < kGcmTagBytes || sealed.size() > kLargestText || associated.size() > kLargestText)
        return std::nullopt;
    const std::string_view cipherText = sealed.substr(0, sealed.size() - kGcmTagBytes);
    unsigned char tag[kGcmTagBytes];
    std::memcpy(tag, sealed.data() + cipherText.size(), kGcmTagBytes);
    GcmKey gcm(key);
    if (!gcm.get()) return std::nullopt;
    BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info = modeInfo(nonce, associated, tag);
    std::string plain(cipherText.size(), '\0');
    unsigned long written = 0;
    // CNG checks the tag before it hands out any plain text (STATUS_AUTH_TAG_MISMATCH otherwise).
    if (BCryptDecrypt(gcm.get(), cipherText.empty() ? nullptr : writable(cipherText),
                      static_cast<unsigned long>(cipherText.size()), &info, nullptr, 0,
                      reinterpret_cast<unsigned char*>(plain.data()),
                      static_cast<unsigned long>(plain.size()), &written, 0) != 0 ||
        written != plain.size()) {
        // Volatile again, so that clearing a buffer about to be freed is not optimized away.
        volatile char* wipe = plain.data();
        for (std::size_t i = 0; i < plain.size(); ++i) wipe[i] = 0;
        return std::nullopt;
    }
    return plain;
}

}  // namespace platform
