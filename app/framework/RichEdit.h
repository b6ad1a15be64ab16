#pragma once

#include <windows.h>

// Rich edit 2.0 lives in a library of its own: loaded once, the first time a window needs it, and
// kept for the life of the process.
inline void loadRichEdit() {
    static const HMODULE library = LoadLibraryW(L"riched20.dll");
    (void)library;
}
