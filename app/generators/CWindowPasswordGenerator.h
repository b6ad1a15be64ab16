#pragma once

#include "framework/Page.h"
#include "resource.h"

// The password generator page.
class CWindowPasswordGenerator : public Page {
public:
    static constexpr int kTemplate = IDD_PASSWORD_GENERATOR;
    CWindowPasswordGenerator() : Page(kTemplate, kGeneratorPageWidth, kGeneratorPageHeight) {}

    // The progress dialog of the job this page started, while it runs.
    virtual HWND progressWindow() const { return nullptr; }
};
