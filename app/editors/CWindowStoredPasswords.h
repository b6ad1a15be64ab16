#pragma once

#include "framework/Page.h"

// The stored passwords page ("Password Keeper").
class CWindowStoredPasswords : public Page {
public:
    static constexpr int kTemplate = 99;
    CWindowStoredPasswords() : Page(kTemplate, kPageWidth, kPageHeight) {}

    // Shows the list as it is in memory.
    virtual void refresh() {}
};
