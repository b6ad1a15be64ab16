#include "cli/StandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "cli/Commands.h"
#include "core/platform/LockedMemory.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int kStandardOutput = 1;

long writeSome(const char* data, std::size_t size) {
#if defined(_WIN32)
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    return _write(kStandardOutput, data, chunk);
#else
    return static_cast<long>(::write(kStandardOutput, data, size));
#endif
}

}  // namespace

StandardOutput::StandardOutput() {
#if !defined(_WIN32)
    // A closed standard output would be given to the next file the tool opens, and the output would
    // land in it. Hold the descriptor with /dev/null opened for reading: every write then fails
    // with "Bad file descriptor", as it does on the closed one.
    if (fcntl(kStandardOutput, F_GETFD) < 0 && errno == EBADF) {
        const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (held >= 0 && held != kStandardOutput) {
            dup2(held, kStandardOutput);
            close(held);
        }
    }
#endif
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::~StandardOutput() {
    drain();
    // The buffer held what was printed: stored passwords among it. Only what was written to is
    // wiped: a short run never touches the rest of its pages.
    wipeBytes(buffer_.data(), used_);
}

bool StandardOutput::writeAll(const char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
        const long written = writeSome(data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            error_ = errno != 0 ? errno : EIO;
        } else if (written == 0) {
            error_ = EIO;
        } else {
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    return error_ == 0;
}

bool StandardOutput::drain() {
    used_ = std::max(used_, static_cast<std::size_t>(pptr() - pbase()));
    const bool written = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize StandardOutput::xsputn(const char* data, std::streamsize size) {
    const auto count = static_cast<std::size_t>(size);
    const auto room = static_cast<std::size_t>(epptr() - pptr());
    if (count <= room) {
        std::memcpy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    // A large piece goes straight out after what is buffered, without a copy.
    if (!drain()) return 0;
    if (count < buffer_.size()) return xsputn(data, size);
    return writeAll(data, count) ? size : 0;
}

int StandardOutput::sync() {
    return drain() ? 0 : -1;
}

int finishStandardOutput(std::ostream& out, const StandardOutput& output, std::ostream& err, int code) {
    out.flush();
    if (output.error() == 0) return code;
    err << "tokenwerk: cannot write the output: " << std::strerror(output.error()) << '\n';
    return kExitWarning;
}
