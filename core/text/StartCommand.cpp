#include "core/text/StartCommand.h"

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

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

std::vector<std::wstring> splitCommandLine(std::wstring_view commandLine) {
    std::vector<std::wstring> arguments;
    if (commandLine.empty()) return arguments;
    std::size_t at = 0;
    if (commandLine.front() == L'"') {
        const std::size_t close = commandLine.find(L'"', 1);
        const std::size_t end = close == std::wstring_view::npos ? commandLine.size() : close;
        arguments.emplace_back(commandLine.substr(1, end - 1));
        at = close == std::wstring_view::npos ? end : close + 1;
    } else {
        while (at < commandLine.size() && !isBlank(commandLine[at])) ++at;
        arguments.emplace_back(commandLine.substr(0, at));
    }

    // Quotes in a row are counted: the first opens a quoted part, the second closes it, a third
    // (the pair inside a quoted part) stands for one literal quote and leaves the part closed.
    int quotes = 0;
    std::size_t backslashes = 0;
    bool inArgument = false;
    std::wstring argument;
    for (; at < commandLine.size(); ++at) {
        const wchar_t c = commandLine[at];
        if (c != L'"' && quotes == 2) quotes = 0;
        if (isBlank(c) && quotes == 0) {
            if (inArgument) arguments.push_back(std::move(argument));
            argument.clear();
            inArgument = false;
            backslashes = 0;
            continue;
        }
        inArgument = true;
        if (c != L'"') {
            backslashes = c == L'\\' ? backslashes + 1 : 0;
            argument += c;
            continue;
        }
        // Of the backslashes before the quote, half remain; an odd one escapes the quote.
        argument.resize(argument.size() - (backslashes + 1) / 2);
        if (backslashes % 2 == 1) {
            argument += L'"';
        } else if (++quotes == 3) {
            argument += L'"';
            quotes = 0;
        }
        backslashes = 0;
    }
    if (inArgument) arguments.push_back(std::move(argument));
    return arguments;
}

std::wstring startWithWindowsCommand(const std::filesystem::path& programFile,
                                     const std::optional<std::filesystem::path>& portableFolder) {
    // The program's own path is read up to the next quote, without escapes; it holds no quote.
    std::wstring command = L"\"" + programFile.wstring() + L"\"";
    if (portableFolder) command += L" --portable=" + quoteCommandArgument(portableFolder->wstring());
    return command;
}
