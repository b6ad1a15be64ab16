#pragma once

#include "core/AppSettings.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"

// What a job reads, taken from the settings when it starts. Here, beside the settings model, so
// that the engine knows nothing of the model that includes it.
PasswordJobOptions passwordJobOptions(const AppSettings& settings);
NumberJobOptions numberJobOptions(const AppSettings& settings);
