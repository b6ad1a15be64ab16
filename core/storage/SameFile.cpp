#include "core/storage/SameFile.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Follows symbolic links at the end of the path, dangling ones too: a write through a link lands
// at its destination even when that does not exist yet.
fs::path resolved(fs::path path) {
    std::error_code error;
    path = fs::absolute(path, error).lexically_normal();
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path destination = fs::read_symlink(path, error);
        if (error) break;
        path =
            (destination.is_absolute() ? destination : path.parent_path() / destination).lexically_normal();
    }
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical;
}

// Windows file names are compared without regard to letter case.
fs::path::string_type comparable(const fs::path& path) {
    fs::path::string_type text = path.native();
#if defined(_WIN32)
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
#endif
    return text;
}

}  // namespace

bool isSameFile(const fs::path& target, const fs::path& file) {
    std::error_code error;
    if (fs::equivalent(target, file, error)) return true;
    return comparable(resolved(target)) == comparable(resolved(file));
}
