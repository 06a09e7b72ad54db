/*
 * Resolves and formats IPv4 addresses through Winsock calls. Every result is in host byte order,
 * with 0 standing for no address, and an LWinsockUser object lives across each lookup.
 */
#include "foundation/network/HostAddress.h"

#include <winsock2.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/network/LWinsockUser.h"

namespace corvane {

namespace {

constexpr const char* kNoLocalAddress = "Cannot get local IP address";
constexpr int kHostNameSize = 10000;

uint32_t firstAddress(const hostent* host)
{
    // Only an IPv4 entry with at least one address gives a result; the first address is copied out
    // and turned to host order.
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0]) return 0;
    in_addr address;
    memcpy(&address, host->h_addr_list[0], sizeof address);
    return ntohl(address.s_addr);
}

}  // namespace

uint32_t resolveHost(const char* host)
{
    if (!host || !*host) return 0;
    LWinsockUser winsock;
    // Only the first character decides, so a name such as "3host" goes to inet_addr and yields 0.
    if (*host >= '0' && *host <= '9') {
        unsigned long address = inet_addr(host);
        // INADDR_NONE is also the broadcast address, which no client means.
        return address == INADDR_NONE ? 0 : ntohl(address);
    }
    return firstAddress(gethostbyname(host));
}

uint32_t localHostAddress(LString* name)
{
    LWinsockUser winsock;
    LString buffer;
    char* text = buffer.reserveTail(kHostNameSize);
    text[0] = 0;
    if (gethostname(text, kHostNameSize) != 0 || !text[0]) {
        DWORD size = kHostNameSize;
        if (!GetComputerNameA(text, &size)) text[0] = 0;
    }
    // The last byte is forced to zero so the name is terminated whatever the calls wrote.
    text[kHostNameSize - 1] = 0;
    if (name) name->assign(text);
    uint32_t address = firstAddress(gethostbyname(text));
    if (address == 0) reportError(kNoLocalAddress);
    return address;
}

LString dottedAddress(uint32_t address)
{
    LString text;
    text.appendFormat("%u.%u.%u.%u", address >> 24, (address >> 16) & 255, (address >> 8) & 255, address & 255);
    return text;
}

}  // namespace corvane
