// settings.dat reader: any bytes are read or refused, never read past, never over-allocated.
#include <cstddef>
#include <cstdint>

#include "core/storage/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SavedSettings settings;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (parseSettings(bytes, settings) == SettingsParse::Ok) {
        // What was read is written back in the same layout (sets with their own code counts).
        SavedSettings again;
        if (parseSettings(serializeSettings(settings), again) != SettingsParse::Ok) __builtin_trap();
    }
    return 0;
}
