#include <cstring>

#include "core/platform/AuthenticatedCipher.h"

// The CNG calls, declared here so that the portable core never includes the Windows headers.
namespace cng {
using Handle = void*;
struct AuthenticatedCipherModeInfo {
    unsigned long size;
    unsigned long version;
    unsigned char* nonce;
    unsigned long nonceBytes;
    unsigned char* authData;
    unsigned long authDataBytes;
    unsigned char* tag;
    unsigned long tagBytes;
    unsigned char* macContext;
    unsigned long macContextBytes;
    unsigned long aadBytes;
    unsigned long long dataBytes;
    unsigned long flags;
};
extern "C" {
__declspec(dllimport) long __stdcall BCryptOpenAlgorithmProvider(Handle* algorithm, const wchar_t* id,
                                                                 const wchar_t* implementation,
                                                                 unsigned long flags);
__declspec(dllimport) long __stdcall BCryptCloseAlgorithmProvider(Handle algorithm, unsigned long flags);
__declspec(dllimport) long __stdcall BCryptSetProperty(Handle object, const wchar_t* property,
                                                       unsigned char* input, unsigned long inputBytes,
                                                       unsigned long flags);
__declspec(dllimport) long __stdcall BCryptGenerateSymmetricKey(
    Handle algorithm, Handle* key, unsigned char* keyObject, unsigned long keyObjectBytes,
    unsigned char* secret, unsigned long secretBytes, unsigned long flags);
__declspec(dllimport) long __stdcall BCryptDestroyKey(Handle key);
__declspec(dllimport) long __stdcall BCryptEncrypt(Handle key, unsigned char* input, unsigned long inputBytes,
                                                   void* paddingInfo, unsigned char* iv,
                                                   unsigned long ivBytes, unsigned char* output,
                                                   unsigned long outputBytes, unsigned long* resultBytes,
                                                   unsigned long flags);
__declspec(dllimport) long __stdcall BCryptDecrypt(Handle key, unsigned char* input, unsigned long inputBytes,
                                                   void* paddingInfo, unsigned char* iv,
                                                   unsigned long ivBytes, unsigned char* output,
                                                   unsigned long outputBytes, unsigned long* resultBytes,
                                                   unsigned long flags);
}
}  // namespace cng

namespace platform {

namespace {

// An AES key in GCM chaining mode, closed with its provider.
class GcmKey {
  public:
    explicit GcmKey(std::span<const std::uint8_t, kGcmKeyBytes> key) {
        static wchar_t gcm[] = L"ChainingModeGCM";
        if (cng::BCryptOpenAlgorithmProvider(&algorithm_, L"AES", nullptr, 0) != 0) {
            algorithm_ = nullptr;
            return;
        }
        std::uint8_t secret[kGcmKeyBytes];
        std::memcpy(secret, key.data(), sizeof secret);
        if (cng::BCryptSetProperty(algorithm_, L"ChainingMode", reinterpret_cast<unsigned char*>(gcm),
                                   sizeof gcm, 0) != 0 ||
            cng::BCryptGenerateSymmetricKey(algorithm_, &key_, nullptr, 0, secret, sizeof secret, 0) != 0)
            key_ = nullptr;
        volatile std::uint8_t* wipe = secret;
        for (std::size_t i = 0; i < sizeof secret; ++i) wipe[i] = 0;
    }
    ~GcmKey() {
        if (key_) cng::BCryptDestroyKey(key_);
        if (algorithm_) cng::BCryptCloseAlgorithmProvider(algorithm_, 0);
    }
    GcmKey(const GcmKey&) = delete;
    GcmKey& operator=(const GcmKey&) = delete;

    cng::Handle get() const { return key_; }

  private:
    cng::Handle algorithm_ = nullptr;
    cng::Handle key_ = nullptr;
};

unsigned char* writable(std::string_view text) {
    return reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
}

cng::AuthenticatedCipherModeInfo modeInfo(std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                          std::string_view associated, unsigned char* tag) {
    cng::AuthenticatedCipherModeInfo info{};
    info.size = sizeof info;
    info.version = 1;
    // CNG takes these as writable pointers but only reads them.
    info.nonce = const_cast<unsigned char*>(nonce.data());
    info.nonceBytes = kGcmNonceBytes;
    info.authData = associated.empty() ? nullptr : writable(associated);
    info.authDataBytes = static_cast<unsigned long>(associated.size());
    info.tag = tag;
    info.tagBytes = kGcmTagBytes;
    return info;
}

constexpr std::size_t kLargestText = 0xFFFFFFF0u;

}  // namespace

std::optional<std::string> sealAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view plain) {
    if (plain.size() > kLargestText || associated.size() > kLargestText) return std::nullopt;
    GcmKey gcm(key);
    if (!gcm.get()) return std::nullopt;
    unsigned char tag[kGcmTagBytes] = {};
    cng::AuthenticatedCipherModeInfo info = modeInfo(nonce, associated, tag);
    std::string sealed(plain.size(), '\0');
    unsigned long written = 0;
    if (cng::BCryptEncrypt(gcm.get(), plain.empty() ? nullptr : writable(plain),
                           static_cast<unsigned long>(plain.size()), &info, nullptr, 0,
                           reinterpret_cast<unsigned char*>(sealed.data()),
                           static_cast<unsigned long>(sealed.size()), &written, 0) != 0 ||
        written != plain.size())
        return std::nullopt;
    sealed.append(reinterpret_cast<const char*>(tag), kGcmTagBytes);
    return sealed;
}

std::optional<std::string> openAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view sealed) {
    if (sealed.size() < kGcmTagBytes || sealed.size() > kLargestText || associated.size() > kLargestText)
        return std::nullopt;
    const std::string_view cipherText = sealed.substr(0, sealed.size() - kGcmTagBytes);
    unsigned char tag[kGcmTagBytes];
    std::memcpy(tag, sealed.data() + cipherText.size(), kGcmTagBytes);
    GcmKey gcm(key);
    if (!gcm.get()) return std::nullopt;
    cng::AuthenticatedCipherModeInfo info = modeInfo(nonce, associated, tag);
    std::string plain(cipherText.size(), '\0');
    unsigned long written = 0;
    // CNG checks the tag before it hands out any plain text (STATUS_AUTH_TAG_MISMATCH otherwise).
    if (cng::BCryptDecrypt(gcm.get(), cipherText.empty() ? nullptr : writable(cipherText),
                           static_cast<unsigned long>(cipherText.size()), &info, nullptr, 0,
                           reinterpret_cast<unsigned char*>(plain.data()),
                           static_cast<unsigned long>(plain.size()), &written, 0) != 0 ||
        written != plain.size()) {
        volatile char* wipe = plain.data();
        for (std::size_t i = 0; i < plain.size(); ++i) wipe[i] = 0;
        return std::nullopt;
    }
    return plain;
}

}  // namespace platform
