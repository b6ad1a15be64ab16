#pragma once

#include "framework/Page.h"
#include "resource.h"

// The random number generator page.
class CWindowNumberGenerator : public Page {
public:
    static constexpr int kTemplate = IDD_NUMBER_GENERATOR;
    CWindowNumberGenerator() : Page(kTemplate, kGeneratorPageWidth, kGeneratorPageHeight) {}

    virtual HWND progressWindow() const { return nullptr; }
};
