#pragma once

#include <filesystem>

#include "core/storage/DataFiles.h"

// Points the data files at an installation folder, where settings.dat and forms.dat live. The
// program and the command line tool both start here.
void useInstallFolder(DataFiles& files, const std::filesystem::path& folder);
