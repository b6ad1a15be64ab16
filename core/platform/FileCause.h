#pragma once

// Why a file could not be opened, read or written, by the number the program's "File open error %d"
// message shows.
enum class FileCause : int {
    none = 0,
    generic = 1,
    notFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    hardwareError = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
};

// The number the message shows.
constexpr int causeNumber(FileCause cause) {
    return static_cast<int>(cause);
}
