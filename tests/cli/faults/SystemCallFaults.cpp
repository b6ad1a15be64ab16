// Preloaded into the tool (LD_PRELOAD) to make chosen file system calls fail, as a failing disk or
// file system would, so tests can show that the tool reports them instead of crashing:
//   TOKENWERK_FAIL_READDIR_AFTER=N  every readdir after the first N entries other than "." and ".."
//                                   fails with EIO;
//   TOKENWERK_FAIL_STAT=PATH        stat of exactly PATH fails with EIO from its second call on;
//     TOKENWERK_FAIL_STAT_FROM=N    from its Nth call on instead;
//     TOKENWERK_FAIL_STAT_ERRNO=E   with EACCES instead, when E is "EACCES";
//   TOKENWERK_FAIL_GETRANDOM=1      every getrandom fails with EIO, as a broken generator would;
//   TOKENWERK_FAIL_FOLDER_FSYNC=1   every fsync of a folder fails with EIO, as a failing disk's would;
//   TOKENWERK_FAIL_FLOCK=1          every flock fails with ENOLCK, as on a file system without locks.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool isDotEntry(const dirent* entry) {
    return std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
}

template <typename Entry>
Entry* failingReaddir(Entry* (*real)(DIR*), DIR* dir) {
    static long entries = 0;
    const char* after = std::getenv("TOKENWERK_FAIL_READDIR_AFTER");
    if (after && entries >= std::atol(after)) {
        errno = EIO;
        return nullptr;
    }
    Entry* entry = real(dir);
    if (entry && !isDotEntry(reinterpret_cast<const dirent*>(entry))) ++entries;
    return entry;
}

bool statFails(const char* path) {
    static int calls = 0;
    const char* failing = std::getenv("TOKENWERK_FAIL_STAT");
    const char* from = std::getenv("TOKENWERK_FAIL_STAT_FROM");
    return failing && std::strcmp(path, failing) == 0 && ++calls >= (from ? std::atoi(from) : 2);
}

int statError() {
    const char* error = std::getenv("TOKENWERK_FAIL_STAT_ERRNO");
    return error && std::strcmp(error, "EACCES") == 0 ? EACCES : EIO;
}

}  // namespace

extern "C" {

dirent* readdir(DIR* dir) {
    static auto real = reinterpret_cast<dirent* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir"));
    return failingReaddir(real, dir);
}

dirent64* readdir64(DIR* dir) {
    static auto real = reinterpret_cast<dirent64* (*)(DIR*)>(dlsym(RTLD_NEXT, "readdir64"));
    return failingReaddir(real, dir);
}

int stat(const char* path, struct stat* info) {
    static auto real = reinterpret_cast<int (*)(const char*, struct stat*)>(dlsym(RTLD_NEXT, "stat"));
    if (statFails(path)) {
        errno = statError();
        return -1;
    }
    return real(path, info);
}

int stat64(const char* path, struct stat64* info) {
    static auto real = reinterpret_cast<int (*)(const char*, struct stat64*)>(dlsym(RTLD_NEXT, "stat64"));
    if (statFails(path)) {
        errno = statError();
        return -1;
    }
    return real(path, info);
}

ssize_t getrandom(void* buffer, size_t size, unsigned flags) {
    static auto real = reinterpret_cast<ssize_t (*)(void*, size_t, unsigned)>(dlsym(RTLD_NEXT, "getrandom"));
    if (std::getenv("TOKENWERK_FAIL_GETRANDOM")) {
        errno = EIO;
        return -1;
    }
    return real(buffer, size, flags);
}

int fsync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info {};
    if (std::getenv("TOKENWERK_FAIL_FOLDER_FSYNC") && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int flock(int fd, int operation) {
    static auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    if (std::getenv("TOKENWERK_FAIL_FLOCK")) {
        errno = ENOLCK;
        return -1;
    }
    return real(fd, operation);
}
}
