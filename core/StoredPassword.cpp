/*
 * Wipes each record's strings before clear() destroys them and puts them out of reach.
 */
#include "core/StoredPassword.h"

#include "core/platform/LockedMemory.h"

void wipeRecords(StoredPasswordList& list) {
    for (StoredPassword& record : list)
        for (std::string* field : {&record.nameLogin, &record.password, &record.url}) wipeString(*field);
    list.clear();
}
