#pragma once

#include <cstdint>
#include <string>

#include "core/SavedSettings.h"
#include "core/engine/GeneratorPreset.h"

// Between presets and the settings model, beside it, so that the engine knows nothing of the model.

// The generator rules `settings` holds now, with the count the password page (or the command line)
// holds, as a preset named `name`: the ticked sets with their minimums, the length, the count and
// the two duplicate options.
GeneratorPreset capturePreset(const SavedSettings& settings, std::int32_t passwordCount, std::string name);

// Loads the preset's rules into `settings` and its count into `passwordCount`, every value within
// its range; see applyPresetSets for what happens to sets that were deleted or changed since the
// preset was saved.
PresetMismatch applyPreset(const GeneratorPreset& preset, SavedSettings& settings,
                           std::int32_t& passwordCount);
