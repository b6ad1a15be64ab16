// hook.dll does the least that is asked of it: it remembers the main window it is given and
// forgets it again. It hooks nothing and sends nothing.
#include "hook/Hook.h"

#include <atomic>

namespace {
// Written by the program's interface thread; atomic because a library like this one may be
// called from any thread of the process.
std::atomic<HWND> hookedWindow{nullptr};
}  // namespace

BOOL SetHook(HWND window) {
    hookedWindow = window;
    return TRUE;
}

BOOL UnHook() {
    hookedWindow = nullptr;
    return TRUE;
}
