/*
 * Opens a window's device context either for painting or as a client context, and selects fonts
 * into it. On close it restores the context's original font, releases the context and deletes the
 * font it created. open closes any earlier context first, and selectFont fails until a context is
 * open.
 */
#include "toolkit/graphics/LPaintContext.h"

#include "foundation/reporting/ErrorReporter.h"
#include "toolkit/graphics/FontConversion.h"

namespace corvane {

bool LPaintContext::open(HWND window, Mode mode)
{
    close();
    window_ = window;
    mode_ = mode;
    if (mode == kForPaint) {
        dc_ = BeginPaint(window, &paint_);
        if (!dc_) reportWindowsError("BeginPaint()");
    } else {
        dc_ = GetDC(window);
        if (!dc_) reportWindowsError("GetDC()");
    }
    return dc_ != nullptr;
}

bool LPaintContext::selectFont(const LFont& font)
{
    if (!dc_) return false;
    LOGFONTA logFont;
    toLogFont(font, logFont);
    HFONT created = CreateFontIndirectA(&logFont);
    if (!created) {
        reportWindowsError("CreateFontIndirect()");
        return false;
    }
    HGDIOBJ previous = SelectObject(dc_, created);
    // Only the first selection's previous object is kept, so close restores the font the context
    // had before any of ours.
    if (!originalFont_) originalFont_ = previous;
    // The older font is no longer selected once the new one replaced it, so it can be deleted.
    if (font_) DeleteObject(font_);
    font_ = created;
    return true;
}

void LPaintContext::close()
{
    if (!dc_) return;
    // The context must not hold our font when the font is deleted.
    if (originalFont_) SelectObject(dc_, originalFont_);
    originalFont_ = nullptr;
    if (mode_ == kForPaint) {
        if (!EndPaint(window_, &paint_)) reportWindowsError("EndPaint()");
    } else if (!ReleaseDC(window_, dc_)) {
        reportWindowsError("ReleaseDC()");
    }
    dc_ = nullptr;
    if (font_) DeleteObject(font_);
    font_ = nullptr;
}

}  // namespace corvane
