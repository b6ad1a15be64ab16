#pragma once

#include "framework/Page.h"

// The random number generator page.
class CWindowNumberGenerator : public Page {
public:
    static constexpr int kTemplate = 109;
    CWindowNumberGenerator() : Page(kTemplate, kGeneratorPageWidth, kGeneratorPageHeight) {}

    virtual HWND progressWindow() const { return nullptr; }
};
