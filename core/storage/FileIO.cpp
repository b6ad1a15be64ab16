#include "core/storage/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

namespace {

int causeOf(int error) {
    switch (error) {
        case 0:
            return 1;
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return 5;
        case EBUSY:
        case ETXTBSY:
            return 11;
        case ENOSPC:
            return 13;
#ifdef EDQUOT
        case EDQUOT:
            return 13;
#endif
        default:
            return 1;
    }
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::string fileOpenErrorText(int cause) {
    return "File open error " + std::to_string(cause);
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, FileResult& result,
                                         std::size_t maxBytes) {
    result = {};
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        result.cause = causeOf(errno);
        return std::nullopt;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxBytes) {
        result.cause = error ? causeOf(error.value()) : 6;
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(
        static_cast<std::size_t>(file.gcount()));  // a file that shrank meanwhile reads as far as it goes
    result.ok = true;
    return bytes;
}

FileResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        errno = 0;
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return {false, causeOf(errno)};
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) {
            const int cause = errno ? causeOf(errno) : 13;
            file.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return {false, cause};
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return {false, causeOf(error.value())};
    }
    return {true, 0};
}

std::filesystem::path keepAside(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    std::filesystem::path backup = path;
    backup += ".bak-" + timestamp();
    for (int n = 2; std::filesystem::exists(backup, error); ++n) {
        backup = path;
        backup += ".bak-" + timestamp() + "-" + std::to_string(n);
    }
    std::filesystem::copy_file(path, backup, error);
    return error ? std::filesystem::path{} : backup;
}

bool keepAsideBeforeReplacing(const std::filesystem::path& path) {
    std::error_code error;
    return !std::filesystem::exists(path, error) || !keepAside(path).empty();
}
