// preferences.ini reader: any text is read as far as it can be; what is read, whole or in part, is
// written and read back whole and alike.
#include <cstddef>
#include <cstdint>

#include "core/storage/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Preferences preferences;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PreferencesReading reading = readPreferences(text, preferences);
    if (reading.whole() != !reading.problem().has_value()) __builtin_trap();
    Preferences again;
    if (parsePreferences(serializePreferences(preferences), again) || !(again == preferences))
        __builtin_trap();
    return 0;
}
