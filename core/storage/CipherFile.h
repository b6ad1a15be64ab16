#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/UserPrompt.h"
#include "core/storage/FileIO.h"

// A text kept encrypted on disk with Rijndael (256-bit block, 256-bit key). The key and the IV are
// given as hex text. Each 32-byte block is encrypted alone as C = E_K(P XOR IV) with the same IV for
// every block; the last block is padded with spaces. That is the file format, kept for existing files.
class CipherFile {
  public:
    static constexpr int kBlockBytes = 32;

    // Only 256 and 256 are supported; other sizes fail like a bad key or IV.
    std::int32_t blockBits = 256;
    std::int32_t keyBits = 256;
    // The first keyBits/4 and blockBits/4 hex digits are used; more are ignored. Both are wiped when
    // the object goes, and so is the plain text.
    std::string keyHex;
    std::string ivHex;
    std::string plainText;
    // After a decryption: false when the file did not end at a block boundary or a decrypted block
    // held a zero byte, which no text written here does (a cut file, another key's, random bytes).
    bool decryptedWhole = true;

    CipherFile() = default;
    CipherFile(const CipherFile&) = default;
    CipherFile& operator=(const CipherFile&) = default;
    ~CipherFile();

    // plainText encrypted, the last block padded with spaces; nothing after telling the user that
    // the key or IV is bad.
    std::optional<std::string> encrypt(UserPrompt& prompt) const;
    // Writes plainText encrypted to `path`, replacing the file atomically; `readBack` checks the new
    // file's bytes before they replace anything. Reports a failure to `prompt` and returns false,
    // leaving any old file in place.
    bool encryptToFile(const std::filesystem::path& path, UserPrompt& prompt,
                       const ReadBackCheck& readBack = {}, FileSystemAccess& fileSystem = realFileSystem());

    // Replaces plainText with the decrypted text of `path`: each block up to its first zero byte.
    // A wrong key is not detected here and gives meaningless text. Files above `maxBytes` are refused.
    bool decryptFromFile(const std::filesystem::path& path, UserPrompt& prompt,
                         std::size_t maxBytes = std::size_t{1} << 30,
                         FileSystemAccess& fileSystem = realFileSystem());
    // The same for cipher bytes in memory.
    bool decryptBytes(std::string_view cipherText, UserPrompt& prompt);
};
