#include "core/platform/StartCommand.h"

std::wstring quoteCommandArgument(std::wstring_view argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each is doubled, and the quote escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');  // they stand before the closing quote
    quoted += L'"';
    return quoted;
}

std::wstring startWithWindowsCommand(const std::filesystem::path& programFile,
                                     const std::optional<std::filesystem::path>& portableFolder) {
    // The program's own path is read up to the next quote, without escapes; it holds no quote.
    std::wstring command = L"\"" + programFile.wstring() + L"\"";
    if (portableFolder) command += L" --portable=" + quoteCommandArgument(portableFolder->wstring());
    return command;
}
