// The parts of the file seam every system shares: the C library's error numbers in the program's
// terms. The calls themselves are in FileSystemWindows.cpp and FileSystemPosix.cpp.
#include "core/platform/FileSystem.h"

#include <cerrno>
#include <system_error>

namespace platform {

std::string clauseOf(std::string text) {
    // Strips in any order and number, so "Access is denied.\r\n" becomes "Access is denied" and
    // then, below, "access is denied".
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    // A capital is lowered only before a small letter, which leaves "I/O error" as it is. Plain
    // ASCII ranges keep the result independent of the locale.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text.empty() ? "an unknown error" : text;
}

std::string reasonOfErrno(int error) {
    // The generic category explains errno values on every system; the system category would read
    // the number as a Windows code there.
    return clauseOf(std::generic_category().message(error));
}

SystemError errorOfErrno(int error) {
    return {causeOfErrno(error), reasonOfErrno(error)};
}

// Several numbers share one cause, so the cause alone does not tell them apart; `reasonOfErrno`
// keeps the exact wording.
FileCause causeOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return FileCause::notFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            return FileCause::badPath;
        case EMFILE:
        case ENFILE:
            return FileCause::tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return FileCause::accessDenied;
        case EBUSY:
        case ETXTBSY:
            return FileCause::sharingViolation;
        case ENOSPC:
        case EFBIG:
            return FileCause::diskFull;
#ifdef EDQUOT
        // Guarded because not every C library defines the quota error.
        case EDQUOT:
            return FileCause::diskFull;
#endif
        default:
            return FileCause::generic;
    }
}

}  // namespace platform
