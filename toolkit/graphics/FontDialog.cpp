// LFont::choose, the system font dialog (kept apart from the value type:
// only the dialogs that edit fonts need COMDLG32).
#include <windows.h>

#include <commdlg.h>

#include "foundation/reporting/ErrorReporter.h"
#include "toolkit/graphics/FontConversion.h"
#include "toolkit/graphics/LFont.h"

namespace corvane {

bool LFont::choose(HWND owner)
{
    LOGFONTA logFont;
    toLogFont(*this, logFont);
    CHOOSEFONTA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpLogFont = &logFont;
    request.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    request.rgbColors = color.value();
    if (!ChooseFontA(&request)) {
        // Zero means cancel; anything else is the dialog failing.
        if (DWORD error = CommDlgExtendedError()) reportError("ChooseFont() failed (%lu)", error);
        return false;
    }
    fromLogFont(*this, logFont);
    color.setRgb(request.rgbColors);
    return true;
}

}  // namespace corvane
