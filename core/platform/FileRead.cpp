#include "core/platform/FileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/platform/FileSystem.h"

#if defined(_WIN32)
// The Windows calls a read needs, declared here so that the portable core never includes the
// Windows headers (the types are the ABI's: BOOL int, DWORD unsigned 32-bit, HANDLE void*).
namespace winread {
using Bool = int;
using Dword = unsigned long;
using Handle = void*;
struct FindData {
    Dword attributes;
    Dword times[6];
    Dword sizeHigh;
    Dword sizeLow;
    Dword reserved[2];
    wchar_t name[260];
    wchar_t shortName[14];
};
extern "C" {
__declspec(dllimport) Handle
    __stdcall CreateFileW(const wchar_t* name, Dword access, Dword share, void* security, Dword disposition,
                          Dword flags, Handle templateFile);
__declspec(dllimport) Bool
    __stdcall ReadFile(Handle file, void* buffer, Dword size, Dword* read, void* overlapped);
__declspec(dllimport) Bool __stdcall CloseHandle(Handle object);
__declspec(dllimport) Dword __stdcall GetFileAttributesW(const wchar_t* name);
__declspec(dllimport) Dword __stdcall GetFileType(Handle file);
__declspec(dllimport) Bool __stdcall GetFileSizeEx(Handle file, long long* size);
__declspec(dllimport) Handle __stdcall FindFirstFileW(const wchar_t* name, FindData* data);
__declspec(dllimport) Bool __stdcall FindClose(Handle find);
__declspec(dllimport) Dword __stdcall GetLastError(void);
}
const Handle kInvalidHandle = reinterpret_cast<Handle>(-1);
constexpr Dword kInvalidAttributes = 0xFFFFFFFFu;
constexpr Dword kGenericRead = 0x80000000u;
constexpr Dword kShareAll = 1 | 2 | 4;
constexpr Dword kOpenExisting = 3;
constexpr Dword kAttributeNormal = 0x80;
constexpr Dword kAttributeDirectory = 0x10, kAttributeDevice = 0x40;
constexpr Dword kFileTypeDisk = 1;
constexpr Dword kErrorFileNotFound = 2, kErrorPathNotFound = 3;
}  // namespace winread
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::function<int(const std::filesystem::path&)>& readErrorSeam() {
    static std::function<int(const std::filesystem::path&)> seam;
    return seam;
}

int injectedError(const std::filesystem::path& path) {
    return readErrorSeam() ? readErrorSeam()(path) : 0;
}

}  // namespace

void setReadErrorForTesting(std::function<int(const std::filesystem::path&)> error) {
    readErrorSeam() = std::move(error);
}

#if defined(_WIN32)

namespace {

class OwnedHandle {
  public:
    explicit OwnedHandle(winread::Handle handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (valid()) winread::CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool valid() const { return handle_ != winread::kInvalidHandle && handle_ != nullptr; }
    winread::Handle get() const { return handle_; }

  private:
    winread::Handle handle_;
};

// A name the folder lists although it cannot be opened by it: a link to nothing.
bool folderListsName(const std::filesystem::path& path) {
    winread::FindData found{};
    const winread::Handle find = winread::FindFirstFileW(path.c_str(), &found);
    if (find == winread::kInvalidHandle) return false;
    winread::FindClose(find);
    return true;
}

}  // namespace

ReadStatus readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes,
                           int& systemError) {
    bytes.clear();
    systemError = 0;
    if (isDeviceName(path)) return ReadStatus::notRegular;
    if (const int injected = injectedError(path)) {
        systemError = injected;
        return ReadStatus::failed;
    }
    const winread::Dword attributes = winread::GetFileAttributesW(path.c_str());
    if (attributes == winread::kInvalidAttributes) {
        const winread::Dword error = winread::GetLastError();
        if (error == winread::kErrorFileNotFound || error == winread::kErrorPathNotFound)
            return folderListsName(path) ? ReadStatus::brokenLink : ReadStatus::absent;
        systemError = static_cast<int>(error);
        return ReadStatus::failed;
    }
    if (attributes & (winread::kAttributeDirectory | winread::kAttributeDevice))
        return ReadStatus::notRegular;
    const OwnedHandle file(winread::CreateFileW(path.c_str(), winread::kGenericRead, winread::kShareAll,
                                                nullptr, winread::kOpenExisting, winread::kAttributeNormal,
                                                nullptr));
    if (!file.valid()) {
        const winread::Dword error = winread::GetLastError();
        // The attributes were those of a link; its destination is missing.
        if (error == winread::kErrorFileNotFound || error == winread::kErrorPathNotFound)
            return ReadStatus::brokenLink;
        systemError = static_cast<int>(error);
        return ReadStatus::failed;
    }
    if (winread::GetFileType(file.get()) != winread::kFileTypeDisk) return ReadStatus::notRegular;
    long long size = 0;
    if (!winread::GetFileSizeEx(file.get(), &size)) {
        systemError = static_cast<int>(winread::GetLastError());
        return ReadStatus::failed;
    }
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) return ReadStatus::tooLarge;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t have = 0;
    while (have < bytes.size()) {
        const std::size_t wanted = bytes.size() - have;
        const winread::Dword chunk = wanted > (1u << 30) ? (1u << 30) : static_cast<winread::Dword>(wanted);
        winread::Dword got = 0;
        if (!winread::ReadFile(file.get(), bytes.data() + have, chunk, &got, nullptr)) {
            systemError = static_cast<int>(winread::GetLastError());
            bytes.clear();
            return ReadStatus::failed;
        }
        if (got == 0) break;  // a file that shrank meanwhile reads as far as it goes
        have += got;
    }
    bytes.resize(have);
    return ReadStatus::read;
}

#else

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
    int error = injectedError(path);
    if (error == 0 && ::stat(path.c_str(), &named) != 0) error = errno;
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

#endif

}  // namespace platform
