/*
 * A new font takes its face from the interface language and its colour from a system colour. A
 * font is transferred as a keyed group of its five fields.
 */
#include "toolkit/graphics/LFont.h"

#include "foundation/config/LItemGroup.h"
#include "foundation/core/Library.h"
#include "toolkit/graphics/LColorItem.h"

namespace corvane {

namespace {
constexpr const char* kJapaneseFace = "ＭＳ ゴシック";
constexpr const char* kWesternFace = "Arial";
constexpr int kWindowTextColor = 8;
}  // namespace

LFont::LFont() : typeFace(isJapaneseInterface() ? kJapaneseFace : kWesternFace) { color.setSystem(kWindowTextColor); }

void LFont::transfer(LTransferContext& context)
{
    // The items point at this font's own fields, so reading a configuration fills them in place.
    LItemGroup group;
    group.add("typeFace", new LStringItem(&typeFace));
    group.add("pointSize", new LIntItem(&pointSize));
    group.add("charSet", new LIntItem(&charSet));
    group.add("style", new LIntItem(&style));
    group.add("color", new LColorItem(&color));
    group.transfer(context);
}

}  // namespace corvane
