#pragma once

#include "framework/Page.h"
#include "resource.h"

// The rules page: the character sets password generation draws from.
class CWindowPasswordGeneratorRules : public Page {
  public:
    static constexpr int kTemplate = IDD_RULES;
    CWindowPasswordGeneratorRules() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
