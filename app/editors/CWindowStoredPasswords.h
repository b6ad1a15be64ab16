#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The stored passwords page ("Password Keeper").
// Not built yet: only its template is shown; none of its controls does anything.
class CWindowStoredPasswords : public Page {
  public:
    static constexpr int kTemplate = IDD_STORED_PASSWORDS;
    CWindowStoredPasswords() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
