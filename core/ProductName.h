#pragma once

// The product's name, the one home of every text that shows it: the program's windows and boxes,
// its version resource, the command line tool's help. A macro as well, so that the resource scripts
// and wide string literals can be built from it.
#define TOKENWERK_PRODUCT_NAME "Quillbrook Tokenwerk"

#ifndef RC_INVOKED
inline constexpr const char* kProductName = TOKENWERK_PRODUCT_NAME;
inline constexpr const wchar_t* kProductNameW = L"" TOKENWERK_PRODUCT_NAME;
#endif
