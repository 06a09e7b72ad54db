// LWindowClass: the record a window class is registered from.
//
// Windows that do not need a class of their own share one class per kind
// (plain, MDI frame, MDI child), named "DiredOve%u" from a process-wide
// counter when first used. A window that others must find by class (the
// server's main frame) names its own class.
#pragma once

#include <windows.h>

#include "foundation/text/LString.h"

namespace corvane {

class LWindowClass {
public:
    static constexpr const char* kGeneratedNameFormat = "DiredOve%u";

    // name null: a generated one. The kind is the window's (LWindow::Kind);
    // the class only tells the kinds apart and registers their procedure, so
    // it need not know the window type.
    LWindowClass(const char* name, int kind, WNDPROC procedure, const char* iconName);

    const char* name() const { return name_.c_str(); }
    int kind() const { return kind_; }
    // Registers with CS_HREDRAW|CS_VREDRAW, the process instance, the arrow
    // cursor, the window colour as background and the icon as large and
    // small icon. A class of the same name that is already registered
    // counts as success.
    bool registerClass();

    // The class a window of `kind` is created with: the shared class of the
    // kind, or the class called `name`; registered with `procedure` on first
    // use (null when registering fails).
    static const LWindowClass* find(const char* name, int kind, WNDPROC procedure, const char* iconName);
    // How many names the counter has given out in this process.
    static unsigned generatedNameCount();

private:
    LString name_;
    int kind_;
    WNDPROC procedure_;
    LString iconName_;
    bool generated_;
};

}  // namespace corvane
