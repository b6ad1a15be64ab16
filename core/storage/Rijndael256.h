#pragma once

#include <array>
#include <cstdint>

// Rijndael with a 256-bit block and a 256-bit key (8 columns, 14 rounds); not the 128-bit-block AES.
// Byte k of a block or key is row k mod 4 of column k div 4. The round keys are expanded once, so
// one object encrypts and decrypts any number of blocks.
class Rijndael256 {
  public:
    static constexpr int kBlockBytes = 32;
    static constexpr int kKeyBytes = 32;
    static constexpr int kRounds = 14;
    using Block = std::array<std::uint8_t, kBlockBytes>;
    using Key = std::array<std::uint8_t, kKeyBytes>;

    explicit Rijndael256(const Key& key);
    ~Rijndael256();
    Rijndael256(const Rijndael256&) = default;
    Rijndael256& operator=(const Rijndael256&) = default;

    Block encrypt(const Block& plain) const;
    Block decrypt(const Block& cipher) const;

  private:
    static constexpr int kColumns = 8;
    using RoundKeys = std::array<std::uint32_t, kColumns*(kRounds + 1)>;

    // Columns as little-endian words (row 0 in the low byte).
    RoundKeys encryptKeys_;
    // The same keys in reverse round order, inner rounds passed through InvMixColumn, so
    // decryption runs with the same table structure as encryption.
    RoundKeys decryptKeys_;
};
