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

// Wipes every field of every record (what a move left in a record's own small buffer too) and
// empties `list`: a decrypted list is wiped before its memory is given back.
void wipeRecords(StoredPasswordList& list);

// A list that is wiped when it goes: records decoded only to be checked or moved elsewhere.
struct WipedRecords {
    StoredPasswordList records;

    WipedRecords() = default;
    WipedRecords(const WipedRecords&) = delete;
    WipedRecords& operator=(const WipedRecords&) = delete;
    ~WipedRecords() { wipeRecords(records); }
};
