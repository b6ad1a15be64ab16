/*
 * Creates a font at the reference's height and weight and keeps it only if its measured metrics
 * show fixed pitch. The constructor tries the preferred face, then an empty face name, then falls
 * back to a stock font. Thus get() returns either the font held by owned_ or the stock one, for
 * which owned_ stays empty.
 */
#include "app/framework/FixedPitchFont.h"

namespace {

bool isFixedPitch(HFONT font) {
    WindowDc screen(nullptr);
    ScopedSelect select(screen.get(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen.get(), &metrics);
    return (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;  // the bit set means variable pitch
}

int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero stops the enumeration: one match is enough.
    return 0;
}

}  // namespace

bool FixedPitchFont::systemHas(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    WindowDc screen(nullptr);
    EnumFontFamiliesExW(screen.get(), &wanted, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

FixedPitchFont::FixedPitchFont(HFONT reference, const wchar_t* preferredFace) {
    LOGFONTW shape{};
    // Without a readable reference the rest of shape stays zero; a negative height asks for
    // character height, not cell height.
    if (!reference || !GetObjectW(reference, sizeof shape, &shape)) shape.lfHeight = -13;
    shape.lfWidth = 0;
    shape.lfItalic = FALSE;
    shape.lfUnderline = FALSE;
    shape.lfStrikeOut = FALSE;
    shape.lfCharSet = DEFAULT_CHARSET;
    shape.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    // Without the preferred face the font mapper picks the system's fixed-pitch face for no name.
    for (const wchar_t* face : {systemHas(preferredFace) ? preferredFace : L"", L""}) {
        lstrcpynW(shape.lfFaceName, face, LF_FACESIZE);
        // Replacing the candidate deletes a rejected one.
        owned_.reset(CreateFontIndirectW(&shape));
        if (owned_ && isFixedPitch(owned_.get())) {
            font_ = owned_.get();
            return;
        }
    }
    owned_.reset();
    font_ = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));  // always fixed pitch; not owned
}

void FixedPitchFont::applyTo(HWND control) const {
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}
