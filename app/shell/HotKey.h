#pragma once

#include <windows.h>

#include <cstdint>

// The global hot keys of the main window. A stored hot key value (settings.dat) carries the
// virtual-key code in its high 16 bits and the hot-key control's modifier flags (HOTKEYF_SHIFT,
// HOTKEYF_CONTROL, HOTKEYF_ALT, HOTKEYF_EXT) in its low bits; RegisterHotKey wants MOD_ flags.

// Generate and Copy, also registered again by the Settings page when its value changes.
inline constexpr int kGenerateHotKeyId = 162;

struct HotKeyCombination {
    UINT virtualKey = 0;
    UINT modifiers = 0;  // MOD_SHIFT, MOD_CONTROL, MOD_ALT, MOD_WIN
};

// The hot-key control's modifier flags as RegisterHotKey's: shift, control and alt as themselves,
// the extended-key flag as the Windows key. Other bits are dropped.
UINT systemModifiers(std::uint32_t hotKeyControlFlags);
HotKeyCombination hotKeyCombination(std::int32_t storedValue);

// Registers the stored value as hot key `id` of `window`. Nothing is registered for a value
// without a key; a key another program holds is not reported. True when registered.
bool registerHotKey(HWND window, int id, std::int32_t storedValue);
void unregisterHotKey(HWND window, int id);
