#pragma once

#include "framework/Page.h"
#include "resource.h"

// The stored passwords page ("Password Keeper").
class CWindowStoredPasswords : public Page {
  public:
    static constexpr int kTemplate = IDD_STORED_PASSWORDS;
    CWindowStoredPasswords() : Page(kTemplate, kPageWidth, kPageHeight) {}

    // Shows the list as it is in memory.
    virtual void refresh() {}
};
