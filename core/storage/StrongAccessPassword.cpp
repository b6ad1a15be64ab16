#include "core/storage/StrongAccessPassword.h"

#include <charconv>

#include "core/platform/SystemRandom.h"
#include "core/storage/Passwords.h"
#include "core/storage/SameSecret.h"
#include "core/storage/StrongKey.h"
#include "core/text/Hex.h"

namespace {

constexpr std::string_view kScheme = "argon2id$";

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
    const auto passes = memory ? takeNumber(text, "t=", ',') : std::nullopt;
    const auto lanes = passes ? takeNumber(text, "p=", '$') : std::nullopt;
    if (!lanes) return std::nullopt;
    AccessRecord record{{*memory, *passes, *lanes}};
    const std::size_t dollar = text.find('$');
    if (!acceptableArgon2Parameters(record.parameters) || dollar == std::string_view::npos ||
        !bytesOfHex(text.substr(0, dollar), record.salt) || !bytesOfHex(text.substr(dollar + 1), record.hash))
        return std::nullopt;
    return record;
}

bool matches(const AccessRecord& record, std::string_view password) {
    LockedBuffer hash(kStrongKeyBytes);
    if (!argon2id(password, record.salt, record.parameters, {hash.data(), hash.size()})) return false;
    return sameSecret({hash.data(), hash.size()}, record.hash);
}

}  // namespace

std::optional<std::string> strongAccessPasswordRecord(std::string_view password,
                                                      const Argon2Parameters& parameters) {
    std::array<std::uint8_t, kStrongSaltBytes> salt{};
    fillSystemRandom(salt.data(), salt.size());
    LockedBuffer hash(kStrongKeyBytes);
    if (!argon2id(password, salt, parameters, {hash.data(), hash.size()})) return std::nullopt;
    return std::string(kScheme) + "m=" + std::to_string(parameters.memoryKiB) +
           ",t=" + std::to_string(parameters.passes) + ",p=" + std::to_string(parameters.lanes) + "$" +
           hexOf(salt) + "$" + hexOf({hash.data(), hash.size()});
}

bool usesStrongAccessPassword(const SavedSettings& settings) {
    return settings.protectWithPassword && settings.accessPasswordHash.empty();
}

bool matchesStrongAccessPassword(std::string_view text, std::string_view password) {
    const std::optional<AccessRecord> record = parseRecord(text);
    return record && matches(*record, password);
}

bool setStrongAccessPassword(SavedSettings& settings, Preferences& preferences, std::string_view password,
                             const Argon2Parameters& parameters) {
    const std::optional<std::string> record = strongAccessPasswordRecord(password, parameters);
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
