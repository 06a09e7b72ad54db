/*
 * A new LFont takes a Japanese face under a Japanese interface, Arial otherwise, and the system
 * window-text colour.
 */
#include "LFont.h"

#include "../foundation/Library.h"

namespace corvane {

namespace {
constexpr const char* kJapaneseFace = "ＭＳ ゴシック";
constexpr const char* kWesternFace = "Arial";
constexpr int kWindowTextColor = 8;
}  // namespace

LFont::LFont() : typeFace(isJapaneseInterface() ? kJapaneseFace : kWesternFace)
{
    color.setSystem(kWindowTextColor);
}

}  // namespace corvane
