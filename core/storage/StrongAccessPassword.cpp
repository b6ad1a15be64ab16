/*
 * Turns an access password into a text record of Argon2id parameters, salt and hash, and later
 * checks a typed password by deriving again from the record's own values. Writing goes from
 * setStrongAccessPassword through strongAccessPasswordRecord into Preferences; checking goes from
 * checkAccess through parseRecord to matches. The digest in SavedSettings chooses the path: while
 * it is not empty the record is not consulted. Writer and parser share one exact layout, so a
 * change to either must be made in both.
 */
#include "core/storage/StrongAccessPassword.h"

#include <charconv>

#include "core/platform/SystemRandom.h"
#include "core/storage/Passwords.h"
#include "core/storage/StrongKey.h"

namespace {

constexpr std::string_view kScheme = "argon2id$";

// High digit first, two lowercase digits for each byte, so 0x3a becomes "3a" and fromHex can read
// it back by position.
std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

// Exactly 2 * out.size() hex digits.
bool fromHex(std::string_view text, std::span<std::uint8_t> out) {
    // The length is settled first, so each two-character window below lies inside the text; a
    // 16-byte salt needs exactly 32 digits.
    if (text.size() != 2 * out.size()) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
        // from_chars stops at the first character that is no digit and still reports success: "7g"
        // would give 7 with `end` one short. Comparing `end` catches that.
        if (error != std::errc() || end != text.data() + 2 * i + 2) return false;
        out[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}

// "NAME=DIGITS" at the front of `text`, followed by `separator`; the rest after it.
std::optional<std::uint32_t> takeNumber(std::string_view& text, std::string_view name, char separator) {
    // `text` may already be shortened when a later step fails, so a caller must give up on it
    // after an empty result. From "m=65536,t=3,p=4$" the first call returns 65536 and leaves
    // "t=3,p=4$".
    if (text.substr(0, name.size()) != name) return std::nullopt;
    text.remove_prefix(name.size());
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 32 bits arrives here as an error. The test for the end of the text
    // must come before `*end`, which would otherwise read past it.
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != separator)
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return value;
}

struct AccessRecord {
    Argon2Parameters parameters;
    std::array<std::uint8_t, kStrongSaltBytes> salt{};
    std::array<std::uint8_t, kStrongKeyBytes> hash{};
};

std::optional<AccessRecord> parseRecord(std::string_view text) {
    if (text.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    text.remove_prefix(kScheme.size());
    const auto memory = takeNumber(text, "m=", ',');
    // Each number is read only if the one before it was, so a value in `lanes` proves that all
    // three are there to dereference.
    const auto passes = memory ? takeNumber(text, "t=", ',') : std::nullopt;
    const auto lanes = passes ? takeNumber(text, "p=", '$') : std::nullopt;
    if (!lanes) return std::nullopt;
    AccessRecord record{{*memory, *passes, *lanes}};
    // What is left is SALT$HASH. The first dollar divides it; a further one would land in the hash
    // part, where it is no hex digit and fails.
    const std::size_t dollar = text.find('$');
    // The limits are checked before the record can reach a derivation. The npos test must precede
    // the second substr, since npos + 1 wraps to 0.
    if (!acceptableArgon2Parameters(record.parameters) || dollar == std::string_view::npos ||
        !fromHex(text.substr(0, dollar), record.salt) || !fromHex(text.substr(dollar + 1), record.hash))
        return std::nullopt;
    return record;
}

bool matches(const AccessRecord& record, std::string_view password) {
    // The result of the derivation is kept in a LockedBuffer, unlike the record's hash, which
    // already stands in the preferences. A derivation that fails counts as no match.
    LockedBuffer hash(kStrongKeyBytes);
    if (!argon2id(password, record.salt, record.parameters, {hash.data(), hash.size()})) return false;
    // Compared without stopping at the first difference.
    unsigned difference = 0;
    // A differing bit stays set in `difference` whatever follows, so the loop does the same work
    // wherever the bytes differ.
    for (std::size_t i = 0; i < kStrongKeyBytes; ++i) difference |= hash.data()[i] ^ record.hash[i];
    return difference == 0;
}

}  // namespace

std::optional<std::string> strongAccessPasswordRecord(std::string_view password) {
    const Argon2Parameters parameters = setupArgon2Parameters();
    std::array<std::uint8_t, kStrongSaltBytes> salt{};
    // A new salt for each record makes the same password give a different record every time.
    fillSystemRandom(salt.data(), salt.size());
    LockedBuffer hash(kStrongKeyBytes);
    if (!argon2id(password, salt, parameters, {hash.data(), hash.size()})) return std::nullopt;
    // With 131072 KiB, 3 passes and 4 lanes this reads "argon2id$m=131072,t=3,p=4$", then 32 hex
    // digits, a dollar and 64 more. parseRecord accepts the fields in this order only.
    return std::string(kScheme) + "m=" + std::to_string(parameters.memoryKiB) +
           ",t=" + std::to_string(parameters.passes) + ",p=" + std::to_string(parameters.lanes) + "$" +
           hex(salt) + "$" + hex({hash.data(), hash.size()});
}

bool usesStrongAccessPassword(const SavedSettings& settings) {
    return settings.protectWithPassword && settings.accessPasswordHash.empty();
}

bool matchesStrongAccessPassword(std::string_view text, std::string_view password) {
    const std::optional<AccessRecord> record = parseRecord(text);
    return record && matches(*record, password);
}

bool setStrongAccessPassword(SavedSettings& settings, Preferences& preferences, std::string_view password) {
    const std::optional<std::string> record = strongAccessPasswordRecord(password);
    // The digest is cleared only once the record is stored. In the other order a failure would
    // leave neither, and checkAccess could only answer RecordUnusable.
    if (!record || !preferences.setValue(kAccessPasswordKey, *record)) return false;
    settings.accessPasswordHash.clear();
    return true;
}

void setCompatibleAccessPassword(SavedSettings& settings, Preferences& preferences,
                                 std::string_view password) {
    setAccessPassword(settings, password);
    preferences.removeValue(kAccessPasswordKey);
}

// Does not look at protectWithPassword: whether a check is due at all is for the caller to decide.
AccessVerdict checkAccess(const SavedSettings& settings, const Preferences& preferences,
                          std::string_view password) {
    // The two-argument checkAccessPassword used here compares with the digest; it is not the
    // overload at the end, which calls back into this function.
    if (!settings.accessPasswordHash.empty())
        return checkAccessPassword(settings, password) ? AccessVerdict::Accepted : AccessVerdict::Refused;
    const std::string* text = preferences.value(kAccessPasswordKey);
    // An absent key and a malformed record both end as an empty optional, and so as the same
    // verdict.
    const std::optional<AccessRecord> record = text ? parseRecord(*text) : std::nullopt;
    if (!record) return AccessVerdict::RecordUnusable;
    return matches(*record, password) ? AccessVerdict::Accepted : AccessVerdict::Refused;
}

// Folds RecordUnusable into false; a caller that has to tell a bad record from a wrong password
// needs checkAccess.
bool checkAccessPassword(const SavedSettings& settings, const Preferences& preferences,
                         std::string_view password) {
    return checkAccess(settings, preferences, password) == AccessVerdict::Accepted;
}
