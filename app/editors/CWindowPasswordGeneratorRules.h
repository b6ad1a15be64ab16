#pragma once

#include "app/framework/Page.h"
#include "app/resources/resource.h"

// The rules page: the character sets password generation draws from.
class CWindowPasswordGeneratorRules : public Page {
  public:
    static constexpr int kTemplate = IDD_RULES;
    CWindowPasswordGeneratorRules() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
