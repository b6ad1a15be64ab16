#pragma once

#include <windows.h>

#include <string_view>

#include "core/storage/Preferences.h"

// Puts 8-bit text on the clipboard for `owner`, marked so that clipboard history, the cloud
// clipboard and clipboard monitors leave it alone: what goes there is usually a secret. Failures
// are reported in the system's standard message box, owned by `owner`.
//
// One line (a password: one secret) is emptied from the clipboard again once the clean-up delay
// of the preferences has passed, and at exit, as long as the clipboard still holds it; text of
// many lines (a generator's list) is left to the user.
void copyTextToClipboard(HWND owner, std::string_view text);
// The same for one secret whatever it holds (a stored password or login may span lines): it is
// always emptied after the delay.
void copySecretToClipboard(HWND owner, std::string_view secret);

// How the clean-up delay is counted: one second of it lasts `millisecondsPerSecond` of the system's
// tick count. The program counts real seconds; a test hands the program faster ones.
struct ClipboardClock {
    UINT millisecondsPerSecond = 1000;
};

// The preferences whose clean-up delay a copied secret waits for, read at each copy, so that a
// delay applied later counts from the next copy on, and the clock it is counted on; the program's
// own, from its start to its end. Without any (null), the default delay on the real clock.
void useClipboardPreferences(const Preferences* preferences, ClipboardClock clock = {});

// At exit: empties the clipboard when it still holds a secret waiting for its clean-up.
void emptyClipboardAtExit();
// The clean-up delay was turned off: nothing is emptied any more.
void forgetClipboardCleanup();
