#pragma once

#include <filesystem>

#include "core/SavedSettings.h"
#include "core/StoredPassword.h"
#include "core/UserPrompt.h"
#include "core/storage/DataFiles.h"
#include "core/storage/FileIO.h"
#include "core/storage/Preferences.h"
#include "core/storage/StoredPasswordsKeys.h"

// Apply changes settings.dat and forms.dat together: a new password or encryption switched on or
// off changes the key material in the one and the text of the other, and either alone opens nothing.
// preferences.ini goes with them when the apply hands it over: it holds the access password's record
// while the list has the strong key, and settings.dat names which check counts.
//
// All new files are first written in full (through the one write path: synced and read back) as
// NAME.tokenwerk-apply beside the file each replaces, settings.dat's first. Then settings.dat is
// replaced and the folder synced, then forms.dat, then preferences.ini. So the settings staging file
// marks a switch that has not begun (the old files are whole), and another staging file without it
// belongs to the new settings.dat already in place. finishInterruptedApply reads exactly that.

enum class ApplyWrite {
    Written,
    // Nothing replaced, the staging files removed, the reason reported: both files keep their meaning.
    NotWritten,
    // settings.dat is the new one but forms.dat or preferences.ini could not be replaced (reported):
    // the new file waits beside it and takes its place at the next save or start.
    ListPending,
};

// Writes settings.dat from `settings` into files.installFolder and, with `withList`, forms.dat from
// `list` in the layout `keys.format` names (encrypted with the key in `keys`, or plain). Without the
// list (while the encrypted list is locked) only settings.dat is written, still through its staging file,
// and only when it keeps the locked list's key material (else refused: nothing opens the list then).
// Before the first replacement every file is asked whether it can be replaced: a refusal writes nothing. The
// memory-only flags in `files` of a file that was not read are cleared for each file written. With
// `preferences`, preferences.ini is replaced in the same step (a damaged one is kept aside first; one
// that cannot be read is not replaced, and then nothing is).
ApplyWrite writeSettingsAndList(SavedSettings& settings, DataFiles& files, const StoredPasswordList& list,
                                const StoredPasswordsKeys& keys, bool withList, UserPrompt& prompt,
                                const Preferences* preferences = nullptr);

// Run by the folder's writer before it reads or writes either file: puts back a data file that a
// stopped replacement left missing (restoreMissingDataFiles), then finishes a switch that a killed
// process left half done (forms.dat replaced by its staging file, or settings.dat missing beside its
// own) or rolls back one that never began (staging files removed). False, after reporting, when that
// failed.
bool finishInterruptedApply(const std::filesystem::path& folder, UserPrompt& prompt,
                            FileSystemAccess& fileSystem = realFileSystem());
