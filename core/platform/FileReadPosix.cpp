// Reading a data file whole on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "core/platform/FileRead.h"
#include "core/platform/FileSystem.h"

namespace platform {

namespace {

class OwnedDescriptor {
  public:
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    ~OwnedDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                           int& systemError) {
    bytes.clear();
    systemError = 0;
    // A look before the open, so that nothing but a regular file is ever opened.
    struct stat named {};
    int error = 0;
    if (::stat(path.c_str(), &named) != 0) error = errno;
    if (error == ENOENT) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0) return ReadStatus::brokenLink;
        if (errno == ENOENT) return ReadStatus::absent;
        error = errno;
    }
    if (error != 0) {
        systemError = error;
        return ReadStatus::failed;
    }
    if (!S_ISREG(named.st_mode)) return ReadStatus::notRegular;

    // Without waiting, in case something else took the name meanwhile; checked again once open.
    const OwnedDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        systemError = errno;
        return ReadStatus::failed;
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        systemError = errno;
        return ReadStatus::failed;
    }
    if (!S_ISREG(opened.st_mode)) return ReadStatus::notRegular;
    if (opened.st_size < 0 || static_cast<std::uint64_t>(opened.st_size) > maxBytes)
        return ReadStatus::tooLarge;
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        systemError = errno;
        return ReadStatus::failed;
    }
    bytes.resize(static_cast<std::size_t>(opened.st_size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            systemError = errno;
            bytes.clear();
            return ReadStatus::failed;
        }
        if (got == 0) break;  // a file that shrank meanwhile reads as far as it goes
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return ReadStatus::read;
}

}  // namespace platform
