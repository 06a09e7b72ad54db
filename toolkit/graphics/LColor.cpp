/*
 * Transfers the colour as an int; on reading, setRgb stores it and drops any cached brush.
 */
#include "toolkit/graphics/LColor.h"

#include "foundation/config/LTransferContext.h"

namespace corvane {

void LColor::transfer(LTransferContext& context)
{
    int number = static_cast<int>(value_);
    context.transferInt(number);
    if (!context.writing) setRgb(static_cast<COLORREF>(number));
}

}  // namespace corvane
