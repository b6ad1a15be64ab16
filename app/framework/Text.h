#pragma once

#include <string>
#include <string_view>

// The data files and the core hold 8-bit text in the user's ANSI code page; windows take UTF-16.
// These two are the only conversions, made at the window boundary.
std::wstring widen(std::string_view ansi);
std::string narrow(std::wstring_view wide);

// Overwrites every character a string holds (its whole capacity) and empties it: a typed password
// is wiped before its memory is freed or reused.
void wipeText(std::string& text);
void wipeText(std::wstring& text);
