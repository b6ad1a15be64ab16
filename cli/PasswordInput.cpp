#include "cli/PasswordInput.h"

#include <cerrno>
#include <iostream>
#include <string>

#include "core/platform/FileSystem.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <iterator>
#endif

namespace {

// The first line of `in` without its line break (and a CR before it) into `line`.
PasswordInput firstLine(std::istream& in, const char* source, std::ostream& err, WipedString& line) {
    wipeString(line.text);
    line.text.reserve(kLongestPasswordLine + 1);
    errno = 0;
    bool ended = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (line.text.size() == kLongestPasswordLine) {
            wipeString(line.text);
            err << "tokenwerk: the password line of " << source << " is longer than " << kLongestPasswordLine
                << " bytes\n";
            return PasswordInput::Failed;
        }
        line.text.push_back(static_cast<char>(c));
    }
    if (in.bad()) {
        const int error = errno;
        wipeString(line.text);
        err << "tokenwerk: cannot read the password from " << source << ": "
            << (error ? platform::reasonOfErrno(error) : std::string("the system reported an error")) << '\n';
        return PasswordInput::Failed;
    }
    if (!ended && line.text.empty()) return PasswordInput::NotGiven;
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    return PasswordInput::Given;
}

#if defined(_WIN32)
// The console's mode before echo was turned off; the Ctrl-C handler runs on its own thread and
// puts it back before the process ends.
HANDLE savedInput = nullptr;
DWORD savedMode = 0;

BOOL WINAPI restoreConsoleOnBreak(DWORD) {
    SetConsoleMode(savedInput, savedMode);
    return FALSE;  // the default handler ends the process
}
#else
// The terminal's settings before echo was turned off, and the handlers they replaced: a signal
// that ends the process while the password is typed restores the terminal first.
termios savedTerminal{};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction savedActions[std::size(kEndingSignals)];

extern "C" void restoreTerminalAndEnd(int signal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    [[maybe_unused]] const auto written = write(STDERR_FILENO, "\n", 1);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (kEndingSignals[i] == signal) sigaction(signal, &savedActions[i], nullptr);
    raise(signal);
}
#endif

// Turns the terminal's echo off for its lifetime, and back on however the process ends.
class EchoOff {
  public:
    EchoOff() {
#if defined(_WIN32)
        savedInput = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleMode(savedInput, &savedMode)) {
            SetConsoleCtrlHandler(restoreConsoleOnBreak, TRUE);
            active_ = SetConsoleMode(savedInput, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
            if (!active_) SetConsoleCtrlHandler(restoreConsoleOnBreak, FALSE);
        }
#else
        if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
        struct sigaction restore {};
        restore.sa_handler = restoreTerminalAndEnd;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &restore, &savedActions[i]);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        if (!active_) restoreHandlers();
#endif
    }
    ~EchoOff() {
        if (!active_) return;
#if defined(_WIN32)
        SetConsoleMode(savedInput, savedMode);
        SetConsoleCtrlHandler(restoreConsoleOnBreak, FALSE);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        restoreHandlers();
#endif
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
#if !defined(_WIN32)
    static void restoreHandlers() {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &savedActions[i], nullptr);
    }
#endif
    bool active_ = false;
};

}  // namespace

bool canAskOnTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

PasswordInput readPassword(std::istream& in, bool fromStdin, std::ostream& err, WipedString& password) {
    if (fromStdin) return firstLine(in, "standard input", err, password);
    if (!canAskOnTerminal()) return PasswordInput::NotGiven;
    err << "Password: " << std::flush;
    PasswordInput read;
    {
        EchoOff quiet;
        read = firstLine(in, "the terminal", err, password);
    }
    err << '\n';
    return read;
}
