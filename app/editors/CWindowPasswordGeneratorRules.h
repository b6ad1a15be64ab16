#pragma once

#include "framework/Page.h"

// The rules page: the character sets password generation draws from.
class CWindowPasswordGeneratorRules : public Page {
public:
    static constexpr int kTemplate = 108;
    CWindowPasswordGeneratorRules() : Page(kTemplate, kPageWidth, kPageHeight) {}
};
