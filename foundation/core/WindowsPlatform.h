// Which Windows the program runs on, as far as defaults depend on it: the
// NT family or Windows 95/98, and the major version.
//
// Code that picks defaults takes a WindowsPlatform argument, so tests can
// ask for the 95/98 defaults on any machine.
#pragma once

namespace corvane {

struct WindowsPlatform {
    bool windows9x = false;
    int majorVersion = 6;

    bool isNt() const { return !windows9x; }
    // The running system, asked once. When the system cannot tell, it
    // counts as NT.
    static const WindowsPlatform& current();
};

}  // namespace corvane
