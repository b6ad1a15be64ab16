#pragma once

#include <windows.h>

#include <cstdint>

#include "app/resources/resource.h"

// The program's global hot keys and the one encoding of a stored hot key value (settings.dat): the
// virtual-key code in its high 16 bits and the hot-key control's modifier flags (HOTKEYF_SHIFT,
// HOTKEYF_CONTROL, HOTKEYF_ALT, HOTKEYF_EXT) in its low bits. RegisterHotKey wants MOD_ flags, the
// hot-key control a word of key and flags; both are made from the stored value here and nowhere else.

// Each hot key is registered on the main window under the id of its box on the Settings page.
enum HotKeyId : int {
    kGenerateHotKeyId = IDC_SETTINGS_HOTKEY_GENERATE,  // Generate and Copy
    kFillFormHotKeyId = IDC_SETTINGS_HOTKEY_FILL_FORM,
    kFillSubmitHotKeyId = IDC_SETTINGS_HOTKEY_FILL_SUBMIT,
};
// In the order the Settings page's Apply registers them.
inline constexpr HotKeyId kHotKeyIds[] = {kGenerateHotKeyId, kFillFormHotKeyId, kFillSubmitHotKeyId};

struct HotKeyCombination {
    UINT virtualKey = 0;
    UINT modifiers = 0;  // MOD_SHIFT, MOD_CONTROL, MOD_ALT, MOD_WIN
};

// The hot-key control's modifier flags as RegisterHotKey's: shift, control and alt as themselves,
// the extended-key flag as the Windows key. Other bits are dropped.
UINT systemModifiers(std::uint32_t hotKeyControlFlags);
HotKeyCombination hotKeyCombination(std::int32_t storedValue);

// A stored value as the hot-key control's word (HKM_SETHOTKEY: key in the low byte, flags in the
// high byte), and the control's word (HKM_GETHOTKEY) as a stored value.
WPARAM hotKeyControlWord(std::int32_t storedValue);
std::int32_t storedHotKey(LRESULT controlWord);

// What RegisterHotKey is given for the combination: its modifiers, and MOD_NOREPEAT, so that a key
// held down (the keyboard repeating it) starts one job, not one per repeat.
UINT registrationModifiers(const HotKeyCombination& combination);

// Registers the stored value as hot key `id` of `window`. Nothing is registered for a value
// without a key; a key another program holds is not reported. True when registered.
bool registerHotKey(HWND window, int id, std::int32_t storedValue);
void unregisterHotKey(HWND window, int id);
