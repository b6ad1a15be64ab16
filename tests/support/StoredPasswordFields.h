#pragma once

#include <string>
#include <vector>

#include "core/StoredPassword.h"

// The names and logins of a list in order, for comparing a list with the names a test expects.
inline std::vector<std::string> nameLogins(const StoredPasswordList& list) {
    std::vector<std::string> names;
    for (const StoredPassword& record : list) names.push_back(record.nameLogin);
    return names;
}
