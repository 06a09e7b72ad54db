/*
 * Creates the server ends of mailslots and named pipes under their fixed path prefixes;
 * LHandleStream does the reading and writing through the handle kept here. Each open does nothing
 * on a server already open and reports the full path when creation fails.
 */
#include "foundation/pipes/LPipeServers.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {
constexpr const char* kMailslotPrefix = "\\\\.\\mailslot\\";
constexpr const char* kNamedPipePrefix = "\\\\.\\pipe\\";
constexpr DWORD kPipeBuffer = 10;
constexpr DWORD kPipeTimeout = 100;  // milliseconds
}  // namespace

LMailslotServer::LMailslotServer(const char* name)
{
    if (name && *name) open(name);
}

bool LMailslotServer::open(const char* name)
{
    if (isOpen()) return true;
    LString full(kMailslotPrefix);
    full.append(name ? name : "");
    // A maximum message size of 0 allows any size; a read time-out of 0 makes a read with nothing
    // waiting return at once.
    handle_.attach(CreateMailslotA(full.c_str(), 0, 0, nullptr));
    if (!isOpen()) {
        reportWindowsError("Cannot create mailslot server '%s'", full.c_str());
        return false;
    }
    return true;
}

bool LMailslotServer::hasMessage()
{
    if (!isOpen()) return false;
    DWORD next = 0;
    DWORD waiting = 0;
    if (!GetMailslotInfo(handle_, nullptr, &next, &waiting, nullptr)) {
        reportWindowsError("GetMailslotInfo() failed");
        return false;
    }
    return waiting > 0;
}

LNamedPipeServer::LNamedPipeServer(const char* name)
{
    if (name && *name) open(name);
}

bool LNamedPipeServer::open(const char* name)
{
    if (isOpen()) return true;
    LString full(kNamedPipePrefix);
    full.append(name ? name : "");
    // A single instance is allowed, so a second server of the same name fails to open; the buffers
    // are 10 bytes each way and the default time-out is 100 ms.
    handle_.attach(CreateNamedPipeA(full.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_WRITE_THROUGH,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, kPipeBuffer, kPipeBuffer,
                                    kPipeTimeout, nullptr));
    if (!isOpen()) {
        reportWindowsError("Cannot create named pipe server '%s'", full.c_str());
        return false;
    }
    return true;
}

}  // namespace corvane
