/*
 * Encrypts and decrypts single 32-byte blocks with lookup tables that the compiler builds from one
 * S-box. The constructor expands the key into two schedules, one for each direction, and both
 * directions then run the same path: load adds the first round key, thirteen table rounds follow,
 * and a last round without column mixing feeds store. The round templates serve both directions,
 * differing in the sign of the row shift and in the tables and keys passed in. After construction
 * the schedules are only read, until the destructor clears them.
 */
#include "core/storage/Rijndael256.h"

#include <bit>
#include <utility>

namespace {

// Must remain a power of two, because shiftedByte wraps column numbers with a mask.
constexpr int kColumns = 8;
// ShiftRow offsets of rows 1, 2 and 3 for eight columns.
constexpr int kShift1 = 1, kShift2 = 3, kShift3 = 4;

using Table = std::array<std::uint32_t, 256>;
using ByteTable = std::array<std::uint8_t, 256>;

// The source of everything derived here: the inverse S-box and both sets of round tables are
// computed from it, and key expansion reads it directly.
constexpr ByteTable kSbox = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        // Doubles a; when the top bit falls out, 0x1b folds it back in. For a = 0x80 and b = 2
        // this gives 0x1b, which the next pass adds to the product.
        a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
        b >>= 1;
    }
    return product;
}

// The S-box is the multiplicative inverse followed by the affine map; checked here so that a typo in
// the table above cannot compile.
constexpr bool sboxMatchesItsDefinition() {
    for (int x = 0; x < 256; ++x) {
        // x^254 is the inverse of x (and 0 for 0), as x^255 = 1 in the multiplicative group.
        std::uint8_t inverse = 1;
        // Square and multiply: 254 has every bit but the lowest set, so the factors are x^2, x^4
        // and so on to x^128. For x = 0 the first factor already makes the result 0.
        std::uint8_t square = static_cast<std::uint8_t>(x);
        for (int exponent = 254; exponent != 0; exponent >>= 1) {
            if (exponent & 1) inverse = gfMultiply(inverse, square);
            square = gfMultiply(square, square);
        }
        // XORs 0x63 with the inverse rotated by 0 to 4 bits. For x = 1 the rotations combine to
        // 0x1f, and 0x1f ^ 0x63 = 0x7c, the table's second entry.
        std::uint8_t affine = 0x63;
        for (int shift = 0; shift < 5; ++shift)
            affine ^= static_cast<std::uint8_t>(std::rotl(inverse, shift));
        if (affine != kSbox[x]) return false;
    }
    return true;
}
static_assert(sboxMatchesItsDefinition());

constexpr ByteTable kInverseSbox = [] {
    ByteTable inverse{};
    // Fills every slot, since the S-box maps no two bytes to the same value: kSbox[0] is 0x63, so
    // inverse[0x63] is 0.
    for (int x = 0; x < 256; ++x) inverse[kSbox[x]] = static_cast<std::uint8_t>(x);
    return inverse;
}();

constexpr std::uint32_t column(std::uint8_t row0, std::uint8_t row1, std::uint8_t row2, std::uint8_t row3) {
    // Each byte is widened before its shift, as a plain int would take row 3 into the sign bit.
    // column(1, 2, 3, 4) is 0x04030201.
    return std::uint32_t{row0} | std::uint32_t{row1} << 8 | std::uint32_t{row2} << 16 |
           std::uint32_t{row3} << 24;
}

// Table `row` maps a byte of that row to its S-box value times the matching MixColumn column, so a
// round is four lookups and XORs per column. Rows 1..3 are byte rotations of row 0.
constexpr std::array<Table, 4> encryptTables() {
    std::array<Table, 4> tables{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kSbox[x];
        // For x = 0, s is 0x63, its double 0xc6 and its triple 0xa5, so row 0 holds 0xa56363c6 and
        // row 1 the same word rotated to 0x6363c6a5.
        const std::uint32_t word = column(gfMultiply(s, 2), s, s, gfMultiply(s, 3));
        for (int row = 0; row < 4; ++row) tables[row][x] = std::rotl(word, 8 * row);
    }
    return tables;
}

constexpr std::array<Table, 4> decryptTables() {
    std::array<Table, 4> tables{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kInverseSbox[x];
        // The factors 0e, 09, 0d, 0b undo the 2, 1, 1, 3 of encryption. The inverse S-box comes
        // first, so one lookup does both steps.
        const std::uint32_t word =
            column(gfMultiply(s, 0x0e), gfMultiply(s, 0x09), gfMultiply(s, 0x0d), gfMultiply(s, 0x0b));
        for (int row = 0; row < 4; ++row) tables[row][x] = std::rotl(word, 8 * row);
    }
    return tables;
}

constexpr std::array<Table, 4> kEncryptTables = encryptTables();
constexpr std::array<Table, 4> kDecryptTables = decryptTables();

constexpr std::uint8_t byteOf(std::uint32_t word, int row) {
    return static_cast<std::uint8_t>(word >> (8 * row));
}

std::uint32_t substituteWord(std::uint32_t word) {
    return column(kSbox[byteOf(word, 0)], kSbox[byteOf(word, 1)], kSbox[byteOf(word, 2)],
                  kSbox[byteOf(word, 3)]);
}

// Mixes a column without any S-box step, unlike the decryption tables; the constructor needs it
// for round keys.
std::uint32_t inverseMixColumn(std::uint32_t word) {
    std::uint32_t mixed = 0;
    for (int row = 0; row < 4; ++row) {
        const std::uint8_t b = byteOf(word, row);
        const std::uint32_t contribution =
            column(gfMultiply(b, 0x0e), gfMultiply(b, 0x09), gfMultiply(b, 0x0d), gfMultiply(b, 0x0b));
        mixed ^= std::rotl(contribution, 8 * row);
    }
    return mixed;
}

using State = std::array<std::uint32_t, kColumns>;

// Includes the key addition that precedes round 1, so callers pass the first eight words of a
// schedule.
State load(const std::array<std::uint8_t, 32>& bytes, const std::uint32_t* roundKey) {
    State state;
    for (int c = 0; c < kColumns; ++c)
        state[c] = column(bytes[4 * c], bytes[4 * c + 1], bytes[4 * c + 2], bytes[4 * c + 3]) ^ roundKey[c];
    return state;
}

// Splits words by shifting, so the byte order of the machine has no influence. The last round has
// already added its key.
std::array<std::uint8_t, 32> store(const State& state) {
    std::array<std::uint8_t, 32> bytes;
    for (int c = 0; c < kColumns; ++c)
        for (int row = 0; row < 4; ++row) bytes[4 * c + row] = byteOf(state[c], row);
    return bytes;
}

// Column c of a round reads row r from column c + shift r (ShiftRow to the left) when encrypting and
// from column c - shift r when decrypting; `direction` is +1 or -1.
template <int direction, int c, int row, int shift>
constexpr std::uint8_t shiftedByte(const State& in) {
    // The mask wraps both ways: column 6 with shift 4 reads column 2 when encrypting, column 1
    // with shift 3 reads column 6 when decrypting.
    return byteOf(in[(c + direction * shift) & (kColumns - 1)], row);
}

template <int direction, int c>
inline std::uint32_t roundColumn(const State& in, const std::array<Table, 4>& tables,
                                 const std::uint32_t* roundKey) {
    // Every output column draws on four different input columns, so the old state must stay whole
    // until all eight are computed; round therefore returns a new one.
    return tables[0][shiftedByte<direction, c, 0, 0>(in)] ^
           tables[1][shiftedByte<direction, c, 1, kShift1>(in)] ^
           tables[2][shiftedByte<direction, c, 2, kShift2>(in)] ^
           tables[3][shiftedByte<direction, c, 3, kShift3>(in)] ^ roundKey[c];
}

template <int direction, int c>
inline std::uint32_t lastRoundColumn(const State& in, const ByteTable& sbox, const std::uint32_t* roundKey) {
    // The last round has no column mixing, so it uses the bare S-box instead of the tables, which
    // have the mixing built in.
    return column(sbox[shiftedByte<direction, c, 0, 0>(in)], sbox[shiftedByte<direction, c, 1, kShift1>(in)],
                  sbox[shiftedByte<direction, c, 2, kShift2>(in)],
                  sbox[shiftedByte<direction, c, 3, kShift3>(in)]) ^
           roundKey[c];
}

// The columns are spelled out through a pack so that the state stays in registers.
template <int direction, int... c>
inline State round(const State& in, const std::array<Table, 4>& tables, const std::uint32_t* roundKey,
                   std::integer_sequence<int, c...>) {
    return State{roundColumn<direction, c>(in, tables, roundKey)...};
}

template <int direction, int... c>
inline State lastRound(const State& in, const ByteTable& sbox, const std::uint32_t* roundKey,
                       std::integer_sequence<int, c...>) {
    return State{lastRoundColumn<direction, c>(in, sbox, roundKey)...};
}

constexpr auto kEachColumn = std::make_integer_sequence<int, kColumns>{};

}  // namespace

Rijndael256::Rijndael256(const Key& key) {
    // Key expansion for Nk = 8: RotWord, SubWord and the round constant every eighth word, SubWord
    // alone four words later.
    constexpr int keyWords = kKeyBytes / 4;
    std::uint8_t roundConstant = 0x01;
    // The first eight words are the key itself, and every later word builds on them.
    for (int i = 0; i < keyWords; ++i)
        encryptKeys_[i] = column(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    for (int i = keyWords; i < static_cast<int>(encryptKeys_.size()); ++i) {
        std::uint32_t word = encryptKeys_[i - 1];
        if (i % keyWords == 0) {
            // With row 0 in the low byte, rotating right moves each byte up one row: 0x04030201
            // becomes 0x01040302. The constant therefore lands in row 0.
            word = substituteWord(std::rotr(word, 8)) ^ roundConstant;
            // Doubled in the field, not as an integer: after 0x80 the ninth use gets 0x1b.
            roundConstant = gfMultiply(roundConstant, 2);
        } else if (i % keyWords == 4) {
            word = substituteWord(word);
        }
        encryptKeys_[i] = encryptKeys_[i - keyWords] ^ word;
    }

    for (int r = 0; r <= kRounds; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Takes the rounds backwards: r = 0 reads the keys of round 14, and r = 1 starts at
            // word 13 * 8 = 104.
            const std::uint32_t word = encryptKeys_[(kRounds - r) * kColumns + c];
            // InvMixColumn is linear, so mixing the key beforehand equals mixing after the key is
            // added. The outer two keys meet no mixing step and stay as they are.
            decryptKeys_[r * kColumns + c] = (r == 0 || r == kRounds) ? word : inverseMixColumn(word);
        }
}

Rijndael256::~Rijndael256() {
    // Leave no key material behind in freed memory.
    volatile std::uint32_t* words = encryptKeys_.data();
    // Writes through a volatile pointer count as observable, so the compiler may not drop them
    // although nothing reads the arrays again.
    for (std::size_t i = 0; i < encryptKeys_.size(); ++i) words[i] = 0;
    words = decryptKeys_.data();
    for (std::size_t i = 0; i < decryptKeys_.size(); ++i) words[i] = 0;
}

Rijndael256::Block Rijndael256::encrypt(const Block& plain) const {
    const std::uint32_t* keys = encryptKeys_.data();
    State state = load(plain, keys);
    // Round r uses words 8r to 8r + 7; the last round below takes 112 to 119, the end of the
    // schedule.
    for (int r = 1; r < kRounds; ++r)
        state = round<+1>(state, kEncryptTables, keys + r * kColumns, kEachColumn);
    return store(lastRound<+1>(state, kSbox, keys + kRounds * kColumns, kEachColumn));
}

Rijndael256::Block Rijndael256::decrypt(const Block& cipher) const {
    const std::uint32_t* keys = decryptKeys_.data();
    State state = load(cipher, keys);
    // The same sequence as in encrypt suffices, because decryptKeys_ already holds the rounds
    // reversed and the inner keys mixed; with encryptKeys_ here the result would be wrong.
    for (int r = 1; r < kRounds; ++r)
        state = round<-1>(state, kDecryptTables, keys + r * kColumns, kEachColumn);
    return store(lastRound<-1>(state, kInverseSbox, keys + kRounds * kColumns, kEachColumn));
}
