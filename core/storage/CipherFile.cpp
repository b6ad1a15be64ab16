#include "core/storage/CipherFile.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/platform/LockedMemory.h"
#include "core/storage/FileIO.h"
#include "core/storage/Rijndael256.h"

namespace {

using Block = Rijndael256::Block;

constexpr std::string_view kCipherTitle = "AES";

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// 32 bytes from the first 64 hex digits, first digit of a pair the high nibble.
std::optional<Block> parseHex(std::string_view hex) {
    Block bytes;
    if (hex.size() < 2 * bytes.size()) return std::nullopt;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

struct CipherSetup {
    Rijndael256 cipher;
    Block iv;
};

// The cipher and IV from the key and IV text, or nothing after telling the user which one is bad.
std::optional<CipherSetup> setUp(const CipherFile& file, UserPrompt& prompt) {
    std::optional<Block> key =
        file.keyBits == 8 * Rijndael256::kKeyBytes ? parseHex(file.keyHex) : std::nullopt;
    if (!key) {
        prompt.showMessageBox(captionOf(Severity::error), kCipherTitle, "makeKey error!", kNoticeIcon);
        return std::nullopt;
    }
    const std::optional<Block> iv =
        file.blockBits == 8 * Rijndael256::kBlockBytes ? parseHex(file.ivHex) : std::nullopt;
    std::optional<CipherSetup> setup;
    if (iv) setup.emplace(CipherSetup{Rijndael256(*key), *iv});
    // The cipher holds the expanded key from now on; the parsed copy on the stack goes.
    wipeBytes(key->data(), key->size());
    if (!setup)
        prompt.showMessageBox(captionOf(Severity::error), kCipherTitle, "cipherInit error!", kNoticeIcon);
    return setup;
}

Block xorBlocks(Block a, const Block& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
    return a;
}

}  // namespace

CipherFile::~CipherFile() {
    wipeString(keyHex);
    wipeString(ivHex);
    wipeString(plainText);
}

std::optional<std::string> CipherFile::encrypt(UserPrompt& prompt) const {
    const std::optional<CipherSetup> setup = setUp(*this, prompt);
    if (!setup) return std::nullopt;

    std::string cipherText;
    cipherText.reserve((plainText.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes);
    for (std::size_t offset = 0; offset < plainText.size(); offset += kBlockBytes) {
        Block plain;
        plain.fill(' ');  // pads a short last block
        const std::size_t count = std::min<std::size_t>(kBlockBytes, plainText.size() - offset);
        std::copy_n(plainText.begin() + static_cast<std::ptrdiff_t>(offset), count, plain.begin());
        const Block cipher = setup->cipher.encrypt(xorBlocks(plain, setup->iv));
        cipherText.append(reinterpret_cast<const char*>(cipher.data()), cipher.size());
    }
    return cipherText;
}

bool CipherFile::encryptToFile(const std::filesystem::path& path, UserPrompt& prompt,
                               const ReadBackCheck& readBack, FileSystemAccess& fileSystem) {
    const std::optional<std::string> cipherText = encrypt(prompt);
    if (!cipherText) return false;
    const FileResult written = writeFileAtomically(path, *cipherText, readBack, fileSystem);
    if (!written.ok) {
        prompt.report(Severity::error, fileFailureText(written));
        return false;
    }
    return true;
}

bool CipherFile::decryptFromFile(const std::filesystem::path& path, UserPrompt& prompt, std::size_t maxBytes,
                                 FileSystemAccess& fileSystem) {
    wipeString(plainText);
    decryptedWhole = true;
    FileResult read;
    const std::optional<std::string> cipherText = readWholeFile(path, read, maxBytes, fileSystem);
    if (!cipherText) {
        prompt.report(Severity::error, fileFailureText(read));
        return false;
    }
    return decryptBytes(*cipherText, prompt);
}

bool CipherFile::decryptBytes(std::string_view cipherText, UserPrompt& prompt) {
    wipeString(plainText);
    const std::optional<CipherSetup> setup = setUp(*this, prompt);
    if (!setup) return false;

    // Only whole blocks are decrypted: a short tail (a truncated or foreign file) is ignored, since a
    // block cipher cannot decrypt part of a block and the writer never produces one.
    const std::size_t wholeBytes = cipherText.size() / kBlockBytes * kBlockBytes;
    decryptedWhole = wholeBytes == cipherText.size();
    plainText.reserve(wholeBytes);
    for (std::size_t offset = 0; offset < wholeBytes; offset += kBlockBytes) {
        Block cipher;
        std::copy_n(cipherText.begin() + static_cast<std::ptrdiff_t>(offset), kBlockBytes, cipher.begin());
        const Block plain = xorBlocks(setup->cipher.decrypt(cipher), setup->iv);
        // Each block is zero-terminated text of at most 32 characters.
        const auto end = std::find(plain.begin(), plain.end(), std::uint8_t{0});
        if (end != plain.end()) decryptedWhole = false;
        // As bytes: a range of another type would be copied into a temporary text first.
        plainText.append(reinterpret_cast<const char*>(plain.data()),
                         static_cast<std::size_t>(end - plain.begin()));
    }
    return true;
}
