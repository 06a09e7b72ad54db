// IPv4 addresses of hosts by name, in host byte order; 0 means "none".
#pragma once

#include <cstdint>

#include "foundation/text/LString.h"

namespace corvane {

// A text starting with a digit is taken as a dotted address, anything else
// as a host name (its first address).
uint32_t resolveHost(const char* host);
// This computer's address; its name is copied to name when given.
uint32_t localHostAddress(LString* name = nullptr);
// "a.b.c.d".
LString dottedAddress(uint32_t address);

}  // namespace corvane
