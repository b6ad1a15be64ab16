#pragma once

#include <windows.h>

#include <string_view>

// Puts 8-bit text on the clipboard for `owner`, marked so that clipboard history, the cloud
// clipboard and clipboard monitors leave it alone: what goes there is usually a secret. Failures
// are reported in the system's standard message box, owned by `owner`.
void copyTextToClipboard(HWND owner, std::string_view text);
