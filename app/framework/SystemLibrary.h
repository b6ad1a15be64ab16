#pragma once

#include <windows.h>

// A function of a library that comes with the system, for the few the program needs only now and
// then: the library is loaded the first time one of its functions is asked for, not at every
// start (each one loads more libraries in turn), and only from the system folder, never from the
// program's own folder or the search path. It stays loaded for the life of the process. Null when
// the library or the function is not there.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
    const HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
