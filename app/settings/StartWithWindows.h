#pragma once

#include <windows.h>

#include <string>

// The start-with-Windows entry: one string value under the current user's Run key.
inline constexpr const wchar_t* kRunKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kRunValueName = L"QuillbrookTokenwerk";

// The command that starts this program again as it runs now: the full path of its executable in
// double quotes, then, when `commandLine` started it portable, the same portable folder.
std::wstring startCommandOfThisProgram(const wchar_t* commandLine = GetCommandLineW());

// Sets the value to startCommandOfThisProgram() when `start`, deletes it otherwise. `createKey`:
// a Run key that cannot be opened is created. Registry failures are not reported: the option is
// kept in settings.dat either way.
void writeStartWithWindowsEntry(bool start, bool createKey);
