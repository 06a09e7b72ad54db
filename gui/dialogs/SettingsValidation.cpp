/*
 * Turns text the operator typed in the settings dialogs into a port number or a subnet mask; each
 * function writes its output only when it returns true.
 */
#include "gui/dialogs/SettingsValidation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corvane {

bool parsePortNumber(const char* text, int& portNo)
{
    // A null pointer reads as empty text, so it yields port 0.
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) {
        portNo = 0;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    long value = strtol(p, &end, 10);
    // Rejects text with no digits, any trailing character such as a blank after the number, and
    // values beyond the long range.
    if (end == p || *end || errno == ERANGE || value < -2147483647L || value > 2147483647L) return false;
    portNo = static_cast<int>(value);
    return true;
}

bool parseSubnetMask(const char* text, uint32_t& mask)
{
    if (!text || strlen(text) != 8) return false;
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
        if (digit < 0) return false;
        // Each digit shifts in from the right, so "FFFFFF00" gives 0xFFFFFF00.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    mask = value;
    return true;
}

}  // namespace corvane
