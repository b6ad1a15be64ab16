#pragma once

#include <windows.h>

#include <vector>

// Keeps chosen controls of a page tied to the page's right and bottom edges: a control that grows
// keeps its distances to those edges as the page grows, one that follows the bottom moves down
// with it. Every other control keeps its place. The page never lays out smaller than it was when
// the controls were anchored, so at the smallest size everything stays where the template put it.
class Anchors {
  public:
    enum class Rule { growRightAndDown, followBottom };

    // Records `control` with its rectangle in `page` as the page is now.
    void anchor(HWND page, HWND control, Rule rule);
    // Anchors `control` to grow, and with it every group box of the page that encloses it, so the
    // frames around it grow alike.
    void growWithFrames(HWND page, HWND control);

    // Lays the anchored controls out for a page of `width` × `height` client pixels.
    void apply(HWND page, int width, int height) const;
    // The page is now drawn at `toDpi` instead of `fromDpi`: the recorded places scale with it.
    void rescale(UINT fromDpi, UINT toDpi);

  private:
    struct Anchored {
        HWND control;
        RECT rect;  // in the page's client coordinates when anchored
        Rule rule;
    };
    std::vector<Anchored> anchored_;
    SIZE pageSize_{};
};
