/*
 * Turns the password records into one sealed file and back. Sealing builds the clear front part,
 * then encrypts the records with that part as associated data; opening checks the front part,
 * decrypts what follows and decodes it. A caller opens with a key it already holds, or with a
 * password, and then the salt and parameters for the derivation come from the file itself.
 */
#include "core/storage/StrongFormsFile.h"

#include <cstring>

#include "core/platform/AuthenticatedCipher.h"
#include "core/platform/LockedMemory.h"
#include "core/platform/SystemRandom.h"
#include "core/storage/BinaryReader.h"
#include "core/storage/FormsFile.h"

namespace {

// With the 39-byte header the parameters start at 39, the salt at 55, the nonce at 71 and the
// sealed part at 83. sealStrongForms must append its fields in this order.
constexpr std::size_t kParametersOffset = kStrongFormsHeader.size();
constexpr std::size_t kSaltOffset = kParametersOffset + 4 * 4;
constexpr std::size_t kNonceOffset = kSaltOffset + kStrongSaltBytes;
constexpr std::size_t kSealedOffset = kNonceOffset + platform::kGcmNonceBytes;

// Works from the highest byte down: 00 00 01 00 gives 65536. The cast keeps a char above 127 from
// being sign-extended over the higher bits.
std::uint32_t uint32At(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

}  // namespace

bool hasStrongFormsHeader(std::string_view bytes) {
    return bytes.substr(0, kStrongFormsHeader.size()) == kStrongFormsHeader;
}

std::optional<Argon2Parameters> namedStrongParameters(std::string_view bytes) {
    // The length is tested before any field is read: 83 bytes up to the sealed part and 16 for the
    // tag.
    if (!hasStrongFormsHeader(bytes) || bytes.size() < kSealedOffset + platform::kGcmTagBytes ||
        uint32At(bytes, kParametersOffset + 12) != kStrongSaltBytes)
        return std::nullopt;
    return Argon2Parameters{uint32At(bytes, kParametersOffset), uint32At(bytes, kParametersOffset + 4),
                            uint32At(bytes, kParametersOffset + 8)};
}

std::optional<StrongFileParameters> readStrongParameters(std::string_view bytes) {
    const std::optional<Argon2Parameters> named = namedStrongParameters(bytes);
    if (!named || !acceptableArgon2Parameters(*named)) return std::nullopt;
    StrongFileParameters file;
    file.argon2 = *named;
    std::memcpy(file.salt.data(), bytes.data() + kSaltOffset, kStrongSaltBytes);
    return file;
}

std::optional<std::string> sealStrongForms(const std::vector<StoredPassword>& records, const StrongKey& key) {
    BinaryWriter head;
    head.raw(kStrongFormsHeader);
    for (std::uint32_t value : {key.parameters().memoryKiB, key.parameters().passes, key.parameters().lanes,
                                static_cast<std::uint32_t>(kStrongSaltBytes)})
        head.int32(static_cast<std::int32_t>(value));
    head.raw({reinterpret_cast<const char*>(key.salt().data()), key.salt().size()});
    std::array<std::uint8_t, platform::kGcmNonceBytes> nonce{};
    fillSystemRandom(nonce.data(), nonce.size());
    head.raw({reinterpret_cast<const char*>(nonce.data()), nonce.size()});
    std::string file = head.take();

    BinaryWriter body;
    // Room for the whole body up front, so that growing does not leave freed copies of passwords
    // in memory.
    body.reserve(static_cast<std::size_t>(plainStoredPasswordsSize(records) - kFormsHeader.size()));
    body.int32(static_cast<std::int32_t>(records.size()));
    for (const StoredPassword& record : records) {
        body.string(record.nameLogin);
        body.string(record.password);
        body.string(record.url);
    }
    const WipedString plain{body.take()};
    // `file` is still only the clear part here. Opening passes the same bytes, so a changed salt
    // or parameter fails the tag.
    const std::optional<std::string> sealed = platform::sealAes256Gcm(key.bytes(), nonce, file, plain.text);
    if (!sealed) return std::nullopt;
    return file + *sealed;
}

StrongOpen openStrongForms(std::string_view bytes, const StrongKey& key,
                           std::vector<StoredPassword>& records) {
    // Also guarantees the length that the nonce copy and both substr calls below rely on.
    if (!readStrongParameters(bytes)) return StrongOpen::Damaged;
    std::array<std::uint8_t, platform::kGcmNonceBytes> nonce{};
    std::memcpy(nonce.data(), bytes.data() + kNonceOffset, nonce.size());
    std::optional<std::string> opened = platform::openAes256Gcm(
        key.bytes(), nonce, bytes.substr(0, kSealedOffset), bytes.substr(kSealedOffset));
    if (!opened) return StrongOpen::WrongPassword;
    const WipedString plain{std::move(*opened)};
    // Moving a short string copies its characters, so the source is wiped as well.
    wipeString(*opened);
    // The tag vouches for the text: records that do not fill it exactly were not written by us.
    WipedRecords decoded;
    std::size_t extraBytes = 0;
    if (!decodePlainRecords(plain.text, decoded.records, &extraBytes) || extraBytes != 0)
        return StrongOpen::Damaged;
    // The caller's records are replaced only now, after a complete decode; every earlier return
    // leaves them as they were.
    wipeRecords(records);
    records = std::move(decoded.records);
    return StrongOpen::Opened;
}

StrongOpen unlockStrongForms(std::string_view bytes, std::string_view password,
                             std::shared_ptr<const StrongKey>& key, std::vector<StoredPassword>& records) {
    const std::optional<StrongFileParameters> file = readStrongParameters(bytes);
    if (!file) return StrongOpen::Damaged;
    std::shared_ptr<const StrongKey> derived = StrongKey::derive(password, file->salt, file->argon2);
    if (!derived) return StrongOpen::Damaged;
    const StrongOpen opened = openStrongForms(bytes, *derived, records);
    // On any other outcome the caller keeps the key it had.
    if (opened == StrongOpen::Opened) key = std::move(derived);
    return opened;
}
