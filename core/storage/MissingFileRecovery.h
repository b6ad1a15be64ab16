#pragma once

#include <filesystem>

#include "core/UserPrompt.h"
#include "core/storage/FileSystemAccess.h"

// A replacement stopped between moving the old file away and moving the new one in (as the system's
// two-step replace could be, and as a copy of the folder taken at the wrong moment can be) leaves a
// data file missing with its whole replacement beside it: a write path temporary, or the old file
// under the system's temporary name (rfXXXX.tmp). Such a file is not absent: it is put back before
// anything reads the folder, so no start takes it for a first one and writes the defaults or an
// empty list in its place.

// Run by the folder's writer before it reads or writes a data file (finishInterruptedApply does):
// each of settings.dat, forms.dat and preferences.ini that is missing takes the newest temporary of
// it that reads as whole (else the old file the system moved aside); then the old files the system
// moved aside, and temporaries that stood for a missing file, are removed. Apply staging files are
// finishInterruptedApply's. False, after reporting, when a file could not be put back.
bool restoreMissingDataFiles(const std::filesystem::path& folder, UserPrompt& prompt,
                             FileSystemAccess& fileSystem = realFileSystem());

// True when the folder holds something finishInterruptedApply settles: an Apply's staging file, a
// missing data file with a replacement beside it, an old file the system moved aside; or when that
// cannot be told. A reader that takes no lock asks first, and settles the folder under its lock.
bool hasUnsettledReplacement(const std::filesystem::path& folder,
                             FileSystemAccess& fileSystem = realFileSystem());

// True when `name` has the form of the system's temporary name for a replaced file ("rf" and up to
// four hexadecimal digits, ".tmp").
bool isReplacedFileName(const std::filesystem::path& name);
