#pragma once

#include "app/framework/Window.h"

// The 3-pixel bar between the navigation panel and the page host. A drag shows an XOR tracker
// within the range the owner set, and at the end tells the owner how far it moved (WM_SPLITTER_MOVED).
class SplitterBar : public Window {
  public:
    enum Orientation { kVertical = 1, kHorizontal = 2 };

    HWND create(DWORD style, const RECT& rect, HWND parent, int id);
    void setOrientation(int orientation) { orientation_ = orientation; }
    void setRange(int minimum, int maximum) {
        rangeMin_ = minimum;
        rangeMax_ = maximum;
    }
    int rangeMin() const { return rangeMin_; }
    int rangeMax() const { return rangeMax_; }
    bool dragging() const { return dragging_; }

  protected:
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void drawTracker() const;
    // The moving coordinate of a point, and a point with it replaced.
    int along(POINT point) const { return orientation_ == kVertical ? point.x : point.y; }

    bool dragging_ = false;
    int orientation_ = kVertical;
    int trackX_ = 0, trackY_ = 0;
    int rangeMin_ = 0, rangeMax_ = 0;
    int dragStart_ = 0;
};
