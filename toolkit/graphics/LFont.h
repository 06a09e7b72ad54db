// LFont: the font of one display stream, as the configuration keeps it.
#pragma once

#include "foundation/core/LObject.h"
#include "foundation/text/LString.h"
#include "toolkit/graphics/LColor.h"

namespace corvane {

class LFont : public LObject {
public:
    enum Style { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };

    // A new font: "ＭＳ ゴシック" under the Japanese interface, else "Arial";
    // 13 points, character set 128, no style, the window-text colour.
    LFont();

    // A keyed group: typeFace, pointSize, charSet, style, color.
    void transfer(LTransferContext& context) override;

    // The system font dialog, starting from this font: screen fonts of fixed
    // pitch, with colour, underline and strike-out. OK takes the chosen font
    // and colour and returns true; cancel changes nothing.
    bool choose(HWND owner);

    // Same face, size, character set, style and colour.
    bool operator==(const LFont& other) const
    {
        return typeFace == other.typeFace && pointSize == other.pointSize && charSet == other.charSet &&
               style == other.style && color.value() == other.color.value();
    }
    bool operator!=(const LFont& other) const { return !(*this == other); }

    LString typeFace;
    int pointSize = 13;
    int charSet = 128;
    int style = 0;
    LColor color;
};

}  // namespace corvane
