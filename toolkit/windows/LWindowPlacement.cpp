/*
 * Moves a placement through the configuration as nested tuples. The fields go into locals first,
 * and are copied back only when reading and when the tuple is complete.
 */
#include "toolkit/windows/LWindowPlacement.h"

#include "foundation/config/LTransferContext.h"

namespace corvane {

void LWindowPlacement::transfer(LTransferContext& context)
{
    // Width and height travel in place of right and bottom.
    int x = left, y = top, w = width(), h = height(), show = showState, shown = visible ? 1 : 0;
    if (!context.beginTuple()) return;
    if (context.beginTuple()) {
        context.transferInt(x);
        context.transferInt(y);
        context.transferInt(w);
        context.transferInt(h);
        context.endTuple();
    }
    context.transferInt(show);
    context.transferInt(shown);
    // A placement cut short changes nothing: half a rectangle is no place.
    if (!context.endTuple() || context.writing) return;
    left = x;
    top = y;
    // A width of 200 at x 100 gives right 300.
    right = x + w;
    bottom = y + h;
    showState = show;
    visible = shown != 0;
}

}  // namespace corvane
