#pragma once

#include "app/framework/Dialog.h"

// A page of the main window: a modeless child dialog of the page host, created once and kept for
// the life of the program. It knows the room it needs.
class Page : public Dialog {
  public:
    Page(int templateId, int minWidth, int minHeight)
        : Dialog(templateId), pageMinWidth(minWidth), pageMinHeight(minHeight) {}

    const int pageMinWidth;
    const int pageMinHeight;
};

inline constexpr int kPageWidth = 470;
inline constexpr int kPageHeight = 400;
inline constexpr int kGeneratorPageWidth = 500;
inline constexpr int kGeneratorPageHeight = 430;
