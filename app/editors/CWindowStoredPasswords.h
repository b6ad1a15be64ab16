#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The stored passwords page ("Password Keeper").
class CWindowStoredPasswords : public Page {
  public:
    static constexpr int kTemplate = IDD_STORED_PASSWORDS;
    CWindowStoredPasswords() : Page(kTemplate, kPageWidth, kPageHeight) {}

    // Shows the list as it is in memory.
    virtual void refresh() {}
};
