// The checks the settings dialogs make on what the operator typed.
#pragma once

#include <cstdint>

namespace corvane {

// A port number as decimal text: optional leading blanks and sign, then
// digits and nothing else. Empty text reads as 0. No range check: the port
// itself reports a number it cannot listen on.
bool parsePortNumber(const char* text, int& portNo);
// A subnet mask as exactly eight hexadecimal digits ("FFFFFF00").
bool parseSubnetMask(const char* text, uint32_t& mask);

}  // namespace corvane
