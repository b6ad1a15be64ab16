#pragma once

#include <windows.h>

#include <shellapi.h>

// The shell's functions the program uses, from shell32.dll loaded when one is first called: a start
// needs none of them before its window is painted, and the library brings several others with it.

// ShellExecuteW without parameters or working folder. False when the shell could not do it.
bool shellExecute(HWND owner, const wchar_t* verb, const wchar_t* file, int show);
// Shell_NotifyIconW. False when the notification area refused it or the shell is not there.
bool notifyIcon(DWORD message, NOTIFYICONDATAW& data);
