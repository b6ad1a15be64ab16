#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "app/framework/Anchors.h"
#include "app/framework/FixedPitchFont.h"
#include "app/generators/GeneratorPage.h"

// How a generator page fits its room and its values: number boxes wide enough for their ranges,
// the result box in a fixed-pitch font and growing with the page.
class GeneratorPageLook {
  public:
    // Once the page's up-downs have their buddies (they take their room out of the boxes).
    void apply(HWND page, const std::vector<GeneratorBox>& boxes, int resultBoxId, Anchors& anchors);
    // The page is shown at another scale in `pageFont`: the result box's font is made anew from
    // it and the number boxes are widened again for it.
    void rescale(HWND page, HFONT pageFont, const std::vector<GeneratorBox>& boxes, int resultBoxId);

  private:
    std::optional<FixedPitchFont> resultFont_;  // the result box shows it: kept as long as the page
};
