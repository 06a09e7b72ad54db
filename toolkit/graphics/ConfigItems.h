// Configuration items for the toolkit's value types: a window placement, a
// colour (LColorItem.h) and a font, each written by the value's own transfer
// routine.
#pragma once

#include "foundation/config/LInterfaceT.h"
#include "toolkit/graphics/LColorItem.h"
#include "toolkit/graphics/LFont.h"
#include "toolkit/windows/LWindowPlacement.h"

namespace corvane {

class LRectItem : public LObjectItem<LWindowPlacement> {
public:
    using LObjectItem::LObjectItem;
};

class LFontItem : public LObjectItem<LFont> {
public:
    using LObjectItem::LObjectItem;
};

}  // namespace corvane
