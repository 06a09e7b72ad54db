// Where a persistent window sits: saved in the configuration and applied
// when the window is created again.
#pragma once

#include "foundation/core/LObject.h"

namespace corvane {

class LWindowPlacement : public LObject {
public:
    enum ShowState { kNormal = 0, kMinimized = 1, kInTray = 2, kMaximized = 3 };

    LWindowPlacement() = default;
    LWindowPlacement(int x, int y, int width, int height) : left(x), top(y), right(x + width), bottom(y + height) {}

    int width() const { return right - left; }
    int height() const { return bottom - top; }

    // A tuple: ((left)(top)(width)(height))(show state)(visible).
    void transfer(LTransferContext& context) override;
    bool operator==(const LWindowPlacement& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && showState == o.showState &&
               visible == o.visible;
    }

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int showState = kNormal;
    bool visible = true;
};

}  // namespace corvane
