#pragma once

#include <optional>
#include <string>
#include <string_view>

// The records hold Windows-1252 text (the ANSI code page the program's files are written in);
// the files other tools exchange are UTF-8.

// `text` in UTF-8. The five bytes the code page leaves undefined pass as the C1 control of the
// same value.
std::string windows1252AsUtf8(std::string_view text);

// `text`, UTF-8, in Windows-1252; nothing when it is not UTF-8 or holds a character the code page
// has no byte for.
std::optional<std::string> utf8AsWindows1252(std::string_view text);

// The byte of Windows-1252 in lower case (letters of the code page only; every other byte as it is).
char lowerCase1252(char byte);
