/*
 * Seals and opens text with AES-256-GCM through OpenSSL's EVP interface. Both directions share one
 * path: start makes a context holding key, nonce and associated data, update runs the text through
 * it, and the final call completes or checks the tag. The sealed form is the cipher text with the
 * tag appended, which opening splits off again. A failure at any step gives nullopt, and the
 * context is freed on each way out.
 */
#include "core/platform/AuthenticatedCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace platform {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// A view of the same bytes, not a copy: valid only as long as the text behind it.
const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Starts AES-256-GCM with the 12-byte nonce and feeds the associated data.
CipherContext start(bool encrypt, std::span<const std::uint8_t, kGcmKeyBytes> key,
                    std::span<const std::uint8_t, kGcmNonceBytes> nonce, std::string_view associated) {
    // Sets libcrypto up (once) with its probe of the processor, which the statically linked tool
    // leaves out of its start-up (cli/DeferredCpuProbe.cpp).
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS, nullptr);
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // EVP_CipherUpdate takes an int length, and the associated data goes in as a single call, so
    // anything longer is refused. A null context tells the callers of the failure.
    if (!context || associated.size() > INT_MAX) return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    int ignored = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. A null output pointer marks the input as associated data, which has to
    // precede the text.
    const bool ok =
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceBytes, nullptr) == 1 &&
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data(), encrypt) == 1 &&
        (associated.empty() || EVP_CipherUpdate(context.get(), nullptr, &ignored, bytesOf(associated),
                                                static_cast<int>(associated.size())) == 1);
    if (!ok) return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    return context;
}

// Runs the cipher over `input` in pieces that fit its int lengths.
bool update(EVP_CIPHER_CTX* context, std::string_view input, std::string& output) {
    // GCM yields as many bytes as it takes in, so the output is sized once and each piece lands at
    // the offset it came from.
    output.resize(input.size());
    std::size_t done = 0;
    while (done < input.size()) {
        // Pieces are at most 1 GiB: an input of 2.5 GiB goes through as 1, 1 and 0.5. Empty input
        // skips the loop and succeeds.
        const int piece = static_cast<int>(std::min<std::size_t>(input.size() - done, 1u << 30));
        int written = 0;
        if (EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(output.data()) + done, &written,
                             bytesOf(input) + done, piece) != 1 ||
            written != piece)
            return false;
        done += static_cast<std::size_t>(piece);
    }
    return true;
}

}  // namespace

// A nonce must not be used twice under the same key, or GCM loses its protection; the caller has
// to see to that, as nothing here keeps track.
std::optional<std::string> sealAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view plain) {
    CipherContext context = start(true, key, nonce, associated);
    std::string sealed;
    if (!context || !update(context.get(), plain, sealed)) return std::nullopt;
    unsigned char tag[kGcmTagBytes];
    int ignored = 0;
    // The final call writes no text in GCM, so the tag's buffer can serve as its output; the tag
    // can be read only after it.
    if (EVP_CipherFinal_ex(context.get(), tag, &ignored) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagBytes, tag) != 1)
        return std::nullopt;
    sealed.append(reinterpret_cast<const char*>(tag), kGcmTagBytes);
    return sealed;
}

std::optional<std::string> openAes256Gcm(std::span<const std::uint8_t, kGcmKeyBytes> key,
                                         std::span<const std::uint8_t, kGcmNonceBytes> nonce,
                                         std::string_view associated, std::string_view sealed) {
    // Keeps the subtraction below from wrapping. Exactly 16 bytes is a sealed empty text; 40 bytes
    // are 24 of cipher text and 16 of tag.
    if (sealed.size() < kGcmTagBytes) return std::nullopt;
    const std::string_view cipherText = sealed.substr(0, sealed.size() - kGcmTagBytes);
    std::string tag(sealed.substr(cipherText.size()));
    CipherContext context = start(false, key, nonce, associated);
    std::string plain;
    if (!context || !update(context.get(), cipherText, plain)) return std::nullopt;
    unsigned char last[16];
    int ignored = 0;
    // The expected tag must be set before the final call, which does the comparison. Until that
    // succeeds, `plain` is unverified.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagBytes, tag.data()) != 1 ||
        EVP_CipherFinal_ex(context.get(), last, &ignored) != 1) {
        // Nothing of a text that failed its tag leaves this function.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace platform
