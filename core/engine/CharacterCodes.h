#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The character codes of a set as the set editor and the character editor handle them: runs of
// consecutive codes, the two written forms, and the checks on what the user types.

// A maximal run of codes that follow each other by exactly 1, as positions in the code list.
struct CodeRun {
    std::size_t first;
    std::size_t last;
    bool operator==(const CodeRun&) const = default;
};

// The runs of `codes` in order; no codes, no runs.
std::vector<CodeRun> codeRuns(const std::vector<std::int32_t>& codes);

// Sorts the codes ascending and drops repeats.
void normalizeCodes(std::vector<std::int32_t>& codes);

// How codes are written: the character itself ("%c") or its decimal code ("%d").
enum class CodeForm { symbolic = 1, ascii = 2 };

std::string formatCode(std::int32_t code, CodeForm form);
// A run's only code, or its first code, " - " and its last code.
std::string formatRun(const std::vector<std::int32_t>& codes, CodeRun run, CodeForm form);

// At most one byte, and not a space; an empty text passes.
bool isSingleCharacter(std::string_view text);
// One to three decimal digits with a value in 1..255.
bool isAsciiCode(std::string_view text);
// The unsigned value of the only byte of a one-byte text; -1 for any other text.
int characterCode(std::string_view text);
// The leading decimal number of the text (blanks and a sign may come first); 0 when there is none.
std::int32_t decimalValue(std::string_view text);

// Appends what the character editor returned: `first`, and for a range every code after it
// through `last`, leaving out the codes no set may hold (line feed, carriage return). The caller
// normalizes.
void appendEntered(std::vector<std::int32_t>& codes, std::int32_t first, std::int32_t last, bool range);

// Removes the codes of the runs at the given row indices (ascending); rows past the end are ignored.
void removeRuns(std::vector<std::int32_t>& codes, const std::vector<CodeRun>& runs,
                const std::vector<std::int32_t>& rows);
