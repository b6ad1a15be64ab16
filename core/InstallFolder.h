#pragma once

#include <filesystem>

#include "core/AppSettings.h"

// Points the settings at an installation folder, where settings.dat and forms.dat live. The
// program and the command line tool both start here.
void useInstallFolder(AppSettings& settings, const std::filesystem::path& folder);
