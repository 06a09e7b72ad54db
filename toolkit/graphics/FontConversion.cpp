/*
 * Converts an LFont to a Windows LOGFONTA and back: size to negative height, style bits to weight
 * and flags, plus character set and face name.
 */
#include "toolkit/graphics/FontConversion.h"

#include <cstring>

namespace corvane {

namespace {
constexpr LONG kBoldWeight = FW_BOLD;
}

void toLogFont(const LFont& font, LOGFONTA& logFont)
{
    // Zeroing first gives defaults to every field not set below and leaves the face name empty
    // when it is too long to copy.
    logFont = {};
    logFont.lfHeight = -font.pointSize;
    logFont.lfWeight = (font.style & LFont::kBold) ? kBoldWeight : FW_NORMAL;
    logFont.lfItalic = (font.style & LFont::kItalic) ? 1 : 0;
    logFont.lfUnderline = (font.style & LFont::kUnderline) ? 1 : 0;
    logFont.lfStrikeOut = (font.style & LFont::kStrikeOut) ? 1 : 0;
    logFont.lfCharSet = static_cast<BYTE>(font.charSet);
    if (font.typeFace.length() < LF_FACESIZE)
        std::memcpy(logFont.lfFaceName, font.typeFace.c_str(), font.typeFace.length() + 1);
}

void fromLogFont(LFont& font, const LOGFONTA& logFont)
{
    font.pointSize = -logFont.lfHeight;
    // Any weight of 700 or more counts as bold, so a weight of 800 comes back as 700 after a round
    // trip.
    font.style = (logFont.lfWeight >= kBoldWeight ? LFont::kBold : 0) | (logFont.lfItalic ? LFont::kItalic : 0) |
                 (logFont.lfUnderline ? LFont::kUnderline : 0) | (logFont.lfStrikeOut ? LFont::kStrikeOut : 0);
    font.charSet = logFont.lfCharSet;
    font.typeFace.assign(logFont.lfFaceName, static_cast<int>(strnlen(logFont.lfFaceName, LF_FACESIZE)));
}

}  // namespace corvane
