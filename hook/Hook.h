#pragma once

#include <windows.h>

// The two functions of hook.dll, exported under their plain names. The program looks them up by
// name and uses neither result.
#ifdef HOOK_BUILDING
#define HOOK_API extern "C" __declspec(dllexport)
#else
#define HOOK_API extern "C" __declspec(dllimport)
#endif

// Called once at start with the program's main window.
HOOK_API BOOL SetHook(HWND window);
// Called once at exit: the window is forgotten.
HOOK_API BOOL UnHook();
