#include "gui/frame/FrameChildren.h"

#include "toolkit/windows/LWindow.h"

namespace corvane {

namespace {
FrameChildrenFactory gFactory = nullptr;
}

void setFrameChildrenFactory(FrameChildrenFactory factory) { gFactory = factory; }

FrameChildrenFactory frameChildrenFactory() { return gFactory; }

void FrameChildren::showList(List which)
{
    LWindow* list = listWindow(which);
    if (!list || !list->handle()) return;
    ShowWindow(list->handle(), SW_RESTORE);
    // An MDI child becomes the active one through its client; SetFocus
    // alone would leave the frame's idea of the active child behind.
    if (list->mdiFrame() && list->mdiFrame()->mdiClient())
        SendMessageA(list->mdiFrame()->mdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(list->handle()), 0);
    SetFocus(list->handle());
}

}  // namespace corvane
