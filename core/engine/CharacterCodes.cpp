/*
 * Handles lists of character codes: what the user typed is checked and turned into codes, the list
 * is sorted and grouped into runs, and runs are shown as rows and removed by row number. Runs are
 * positions in the list, so they hold only until the list changes.
 */
#include "core/engine/CharacterCodes.h"

#include "core/engine/GeneratorLimits.h"

#include <algorithm>
#include <limits>

// Both ends of a run are inclusive: 65, 66, 67, 70 gives {0, 2} and {3, 3}. A repeated code
// differs by 0 and starts a new run, so the list should be normalized first. The difference is
// taken in 64 bits, where it cannot overflow.
std::vector<CodeRun> codeRuns(const std::vector<std::int32_t>& codes) {
    std::vector<CodeRun> runs;
    const std::size_t n = codes.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j + 1 < n && static_cast<std::int64_t>(codes[j + 1]) - codes[j] == 1) ++j;
        runs.push_back({i, j});
        i = j + 1;
    }
    return runs;
}

// A sort rather than the repeated minimum search the result is often described by: the same
// list, without the quadratic cost.
void normalizeCodes(std::vector<std::int32_t>& codes) {
    // Sorting comes first because unique drops only neighbouring equals.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
}

std::string formatCode(std::int32_t code, CodeForm form) {
    if (form == CodeForm::symbolic)
        return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
    return std::to_string(code);
}

std::string formatRun(const std::vector<std::int32_t>& codes, CodeRun run, CodeForm form) {
    if (run.first == run.last) return formatCode(codes[run.first], form);
    return formatCode(codes[run.first], form) + " - " + formatCode(codes[run.last], form);
}

// Empty text passes too; a lone space does not.
bool isSingleCharacter(std::string_view text) {
    return text.empty() || (text.size() == 1 && text[0] != ' ');
}

bool isAsciiCode(std::string_view text) {
    // At most three digits reach decimalValue, so "007" passes as 7, while "000" and "256" fail
    // the range test.
    if (text.empty() || text.size() > 3) return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const std::int32_t value = decimalValue(text);
    return value >= 1 && value <= 255;
}

int characterCode(std::string_view text) {
    if (text.size() != 1) return -1;
    // Through unsigned char, so that byte 0xFF gives 255 and not -1, the answer for text that is
    // not one character.
    return static_cast<unsigned char>(text[0]);
}

// Reads leading white space, one sign, then digits up to the first other character: "12ab" gives
// 12, and text without digits gives 0.
std::int32_t decimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    // One above the maximum, so that -2147483648 can be reached. Capping at every digit also keeps
    // the 64-bit value from overflowing, however long the text.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), kLimit);  // past 32 bits: the nearest that fits
    if (negative) return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

void appendEntered(std::vector<std::int32_t>& codes, std::int32_t first, std::int32_t last, bool range) {
    // The loop below starts at first + 1, so `first` is added here; a range whose last is not
    // above first adds nothing more.
    if (isSetCharacterCode(first)) codes.push_back(first);
    if (!range) return;
    // A range across the line breaks holds every character between them but those two.
    for (std::int32_t code = first; code < last; ++code)
        if (isSetCharacterCode(code + 1)) codes.push_back(code + 1);
}

void removeRuns(std::vector<std::int32_t>& codes, const std::vector<CodeRun>& runs,
                const std::vector<std::int32_t>& rows) {
    // Marks, then one pass: the codes of earlier rows no longer shift the positions of later ones.
    std::vector<bool> doomed(codes.size(), false);
    // `runs` must have been made from `codes` as it stands now. Rows out of range are skipped, and
    // a row given twice marks the same codes again.
    for (std::int32_t row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= runs.size()) continue;
        const CodeRun run = runs[static_cast<std::size_t>(row)];
        for (std::size_t i = run.first; i <= run.last && i < codes.size(); ++i) doomed[i] = true;
    }
    // Compacts in place: kept never passes i, so no code is overwritten before it is read, and the
    // order stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (!doomed[i]) codes[kept++] = codes[i];
    codes.resize(kept);
}
