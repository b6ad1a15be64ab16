/*
 * Fits number boxes to their ranges and gives the result box its fixed-pitch font, once at
 * creation and again at each new scale.
 */
#include "app/generators/GeneratorPageLook.h"

#include "app/framework/NumberBoxWidth.h"

void GeneratorPageLook::apply(HWND page, const std::vector<GeneratorBox>& boxes, int resultBoxId,
                              Anchors& anchors) {
    for (const GeneratorBox& box : boxes)
        widenNumberBox(page, GetDlgItem(page, box.boxId), box.low, box.high);
    const HWND result = GetDlgItem(page, resultBoxId);
    resultFont_.emplace(reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0)));
    resultFont_->applyTo(result);
    anchors.growWithFrames(page, result);
}

void GeneratorPageLook::rescale(HWND page, HFONT pageFont, const std::vector<GeneratorBox>& boxes,
                                int resultBoxId) {
    for (const GeneratorBox& box : boxes)
        widenNumberBox(page, GetDlgItem(page, box.boxId), box.low, box.high);
    // emplace destroys the former font object first, so the result box is given the new one
    // straight away. The anchors set by apply are left alone.
    resultFont_.emplace(pageFont);
    resultFont_->applyTo(GetDlgItem(page, resultBoxId));
}
