#pragma once

#include "core/SavedSettings.h"
#include "core/engine/NumberJob.h"
#include "core/engine/PasswordJob.h"

// What a job reads, taken from the settings when it starts, with what the page or the command line
// asking for the job holds itself (the count, the number mode). Here, beside the settings model, so
// that the engine knows nothing of the model that includes it.
PasswordJobOptions passwordJobOptions(const SavedSettings& settings, std::int32_t count);
NumberJobOptions numberJobOptions(const SavedSettings& settings, std::int32_t count, bool rangeMode);
