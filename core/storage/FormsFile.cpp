/*
 * Builds the path only; an empty installation folder gives relative "forms.dat".
 */
#include "core/storage/FormsFile.h"

std::filesystem::path encryptedFormsPath(const DataFiles& files) {
    return files.installFolder / "forms.dat";
}
