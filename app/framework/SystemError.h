#pragma once

#include <windows.h>

#include <string>

// The system's own text for an error code (GetLastError), without its line break.
std::wstring systemErrorText(DWORD code);
