#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The rules page: the character sets password generation draws from.
// Not built yet: only its template is shown; none of its controls does anything.
class CWindowPasswordGeneratorRules : public Page {
  public:
    static constexpr int kTemplate = IDD_RULES;
    CWindowPasswordGeneratorRules() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
