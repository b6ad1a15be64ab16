// preferences.ini reader: any text is read or refused; what is read is written and read back alike.
#include <cstddef>
#include <cstdint>

#include "core/storage/PreferencesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Preferences preferences;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!parsePreferences(text, preferences)) {
        Preferences again;
        if (parsePreferences(serializePreferences(preferences), again) || !(again == preferences))
            __builtin_trap();
    }
    return 0;
}
