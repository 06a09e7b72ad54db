// The configuration item of a colour, written by the colour's own transfer
// routine. Apart from the other toolkit items because a font holds a colour.
#pragma once

#include "foundation/config/LInterfaceT.h"
#include "toolkit/graphics/LColor.h"

namespace corvane {

class LColorItem : public LObjectItem<LColor> {
public:
    using LObjectItem::LObjectItem;
};

}  // namespace corvane
