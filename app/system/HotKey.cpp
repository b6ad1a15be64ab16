#include "app/system/HotKey.h"

#include <commctrl.h>

UINT systemModifiers(std::uint32_t hotKeyControlFlags) {
    struct Translation {
        std::uint32_t controlFlag;
        UINT systemFlag;
    };
    // The two sets of flags use different bits: Shift is 1 in the control but 4 for the system,
    // and Alt the reverse, so copying the bits would swap them.
    static constexpr Translation kTranslations[] = {
        {HOTKEYF_SHIFT, MOD_SHIFT},
        {HOTKEYF_CONTROL, MOD_CONTROL},
        {HOTKEYF_ALT, MOD_ALT},
        {HOTKEYF_EXT, MOD_WIN},
    };
    UINT modifiers = 0;
    for (const Translation& translation : kTranslations)
        if (hotKeyControlFlags & translation.controlFlag) modifiers |= translation.systemFlag;
    return modifiers;
}

// 0x00410002 splits into key 0x41 (A) and flag 2, which becomes MOD_CONTROL: Ctrl+A.
HotKeyCombination hotKeyCombination(std::int32_t storedValue) {
    const auto value = static_cast<std::uint32_t>(storedValue);
    return {value >> 16, systemModifiers(value & 0xFFFF)};
}

WPARAM hotKeyControlWord(std::int32_t storedValue) {
    const auto value = static_cast<std::uint32_t>(storedValue);
    // The control wants the key in the low byte and the flags in the high one: 0x00410002 becomes
    // 0x0241.
    return MAKEWORD((value >> 16) & 0xFF, value & 0xFF);
}

// The reverse of hotKeyControlWord: 0x0241 gives 0x00410002 again, and an empty control gives 0.
std::int32_t storedHotKey(LRESULT controlWord) {
    const auto word = static_cast<std::uint32_t>(controlWord);
    return static_cast<std::int32_t>(((word & 0xFF) << 16) | ((word >> 8) & 0xFF));
}

UINT registrationModifiers(const HotKeyCombination& combination) {
    return combination.modifiers | MOD_NOREPEAT;
}

bool registerHotKey(HWND window, int id, std::int32_t storedValue) {
    const HotKeyCombination combination = hotKeyCombination(storedValue);
    if (combination.virtualKey == 0) return false;
    return RegisterHotKey(window, id, registrationModifiers(combination), combination.virtualKey) != FALSE;
}

void unregisterHotKey(HWND window, int id) {
    UnregisterHotKey(window, id);
}
