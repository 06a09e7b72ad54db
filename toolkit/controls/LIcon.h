// LIcon: an icon resource of the program, loaded by name.
//
// Icons from LoadIcon are shared resources that Windows frees with the
// module, so the object only holds the handle.
#pragma once

#include <windows.h>

namespace corvane {

class LIcon {
public:
    LIcon() = default;
    explicit LIcon(const char* resourceName) { load(resourceName); }

    // False (reported as "LoadIcon()") when the program has no such icon.
    bool load(const char* resourceName);
    HICON handle() const { return icon_; }

private:
    HICON icon_ = nullptr;
};

}  // namespace corvane
