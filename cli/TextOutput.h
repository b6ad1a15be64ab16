#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/engine/JobOutput.h"

// The data files hold Windows-1252 text; the terminal wants UTF-8.
std::string windows1252ToUtf8(std::string_view text);
// The reverse: UTF-8 text as Windows-1252 bytes; nullopt when it is not UTF-8 or holds a character
// the code page lacks.
std::optional<std::string> utf8ToWindows1252(std::string_view text);

// A job's text (every value followed by CR LF) as terminal lines: values end in "\n", bytes
// above 0x7F are converted from Windows-1252 to UTF-8.
std::string jobTextToLines(std::string_view jobText);

// The same conversion written straight to `out` through a small buffer, so printing the largest
// job (about 100 MB) needs no second copy of its text.
void writeJobLines(std::string_view jobText, std::ostream& out);

// A running job's text printed to `out` as it comes, in the same form; refuses more once `out`
// failed.
JobOutput jobLinesOutput(std::ostream& out);

// `text` as a JSON string: converted to UTF-8, quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);

// A running job's values printed to `out` as the elements of a JSON array, without its brackets.
JobOutput jobJsonOutput(std::ostream& out);

// The two conversions as a job applies them to its pieces (on the threads that made them, when it
// is made in parts), the pieces then printed to `out`: lines, and JSON array elements.
void appendJobLines(std::string_view jobText, std::string& out);
ConvertingOutput jobLinesConverted(std::ostream& out);
// Each value as `,"value"`; the output drops the first comma.
void appendJsonElements(std::string_view jobText, std::string& out);
ConvertingOutput jobJsonConverted(std::ostream& out);

// A stored field for the tab-separated listing: control characters (a line break, a tab, ESC,
// DEL and the C1 controls the code page leaves undefined) and the backslash are written as
// \t, \n, \r, \\ or \xHH, so a field is always one column of one line and sends nothing to the
// terminal but text; the rest is converted to UTF-8.
std::string escapedField(std::string_view field);
