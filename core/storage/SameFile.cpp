#include "core/storage/SameFile.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;

// The path with its folder resolved as the system walks it (links followed before ".." is
// applied) and its last name kept as it is.
fs::path withFolderResolved(const fs::path& path) {
    std::error_code error;
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        const fs::path whole = fs::weakly_canonical(path, error);
        return error ? path.lexically_normal() : whole;
    }
    const fs::path folder = fs::weakly_canonical(path.parent_path(), error);
    return error ? path.lexically_normal() : folder / name;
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

fs::path reachedPath(const fs::path& path) {
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    if (error) current = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        current = withFolderResolved(current);
        if (!fs::is_symlink(fs::symlink_status(current, error))) break;
        const fs::path destination = fs::read_symlink(current, error);
        if (error) break;
        // Not normalised here: "dirlink/../forms.dat" is forms.dat beside dirlink's destination.
        current = destination.is_absolute() ? destination : current.parent_path() / destination;
    }
    return current;
}

bool isSameFile(const fs::path& target, const fs::path& file) {
    std::error_code error;
    if (fs::equivalent(target, file, error)) return true;
    return comparable(reachedPath(target)) == comparable(reachedPath(file));
}
