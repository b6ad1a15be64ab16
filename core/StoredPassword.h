#pragma once

#include <string>
#include <vector>

// One stored password; its number is its 1-based position in the list. A record keeps this shape
// from the record editor to forms.dat and the export files.
struct StoredPassword {
    std::string nameLogin;
    std::string password;
    std::string url;
    bool operator==(const StoredPassword&) const = default;
};

// The stored passwords in list order; its size is the record count.
using StoredPasswordList = std::vector<StoredPassword>;
