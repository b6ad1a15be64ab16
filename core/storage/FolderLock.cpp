/*
 * Polls for the folder's lock file until it is held, an error other than a busy lock occurs, or
 * the patience runs out. Failure leaves held() false and the reason in failure().
 */
#include "core/storage/FolderLock.h"

#include <thread>

#include "core/storage/FileIO.h"

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::filesystem::path path = folder / kFolderLockFileName;
    for (;;) {
        platform::SystemError error;
        bool busy = false;
        lock_ = platform::FileLock::tryLock(path, error, busy);
        if (lock_.held()) return;
        if (!busy) {
            failure_ = "Cannot lock " + pathForMessages(path) + ": " + error.reason + ".";
            return;
        }
        // Checked after a try, so zero patience still gets one attempt; 120 ms gives tries at
        // about 0, 50, 100 and 150 ms.
        if (std::chrono::steady_clock::now() >= deadline) {
            // The folder's name ends no sentence: "." or "dir/." would end it in "..".
            failure_ = "Another Quillbrook Tokenwerk or tokenwerk command is changing the files in " +
                       pathForMessages(folder) + "; try again when it has finished.";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
