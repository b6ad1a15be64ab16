#pragma once

#include <windows.h>

#include "app/framework/Handles.h"

// A fixed-pitch font for texts where l, I, 1, O and 0 must not be mistaken (generated results,
// passwords): Consolas where the system has it, else the system's fixed-pitch font, at the height
// of a reference font (the dialog's). It owns the font it creates; windows that show it must not
// outlive it.
class FixedPitchFont {
  public:
    static constexpr const wchar_t* kPreferredFace = L"Consolas";

    // `preferredFace` is taken where the system lists it and it is of fixed pitch.
    explicit FixedPitchFont(HFONT reference, const wchar_t* preferredFace = kPreferredFace);
    HFONT get() const { return font_; }
    // Gives `control` this font.
    void applyTo(HWND control) const;

    // Whether the system lists a font family named `face`.
    static bool systemHas(const wchar_t* face);

  private:
    FontHandle owned_;
    HFONT font_ = nullptr;
};
