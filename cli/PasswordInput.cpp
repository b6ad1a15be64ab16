#include "cli/PasswordInput.h"

#include <iostream>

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

std::optional<std::string> firstLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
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

std::optional<std::string> readPassword(std::istream& in, bool fromStdin, std::ostream& err) {
    if (fromStdin) return firstLine(in);
    if (!canAskOnTerminal()) return std::nullopt;
    err << "Password: " << std::flush;
    std::optional<std::string> password;
    {
        EchoOff quiet;
        password = firstLine(in);
    }
    err << '\n';
    return password;
}
