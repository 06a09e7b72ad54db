/*
 * Opens a mailslot or named pipe for writing by joining the subclass's path prefix to the name.
 * Writes are retried, and success is claimed when the server cannot be reached.
 */
#include "foundation/pipes/LPipeClient.h"

#include <cstring>

namespace corvane {

namespace {
constexpr const char* kMailslotPrefix = "\\\\.\\mailslot\\";
constexpr const char* kNamedPipePrefix = "\\\\.\\pipe\\";
constexpr int kWriteAttempts = 10;
constexpr DWORD kRetryPause = 100;  // milliseconds
}  // namespace

LPipeClient::LPipeClient(const char* prefix, const char* name) : prefix_(prefix)
{
    if (name && *name) open(name);
}

bool LPipeClient::open(const char* name)
{
    if (isOpen()) return true;
    LString full(prefix_);
    full.append(name ? name : "");
    handle_.attach(CreateFileA(full.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return isOpen();
}

int LPipeClient::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    // When not open, the bytes are dropped and reported as written, as for a server that went
    // away.
    if (!isOpen()) return count;
    // Up to 10 attempts 100 ms apart, about a second, before the client gives up.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        DWORD written = 0;
        // A successful write returns what WriteFile reports, which may be fewer than count.
        if (WriteFile(handle_, bytes, static_cast<DWORD>(count), &written, nullptr)) return static_cast<int>(written);
        Sleep(kRetryPause);
    }
    // The server is gone: stop trying, so later writes return at once.
    close();
    return count;
}

LMailslotClient::LMailslotClient(const char* name) : LPipeClient(kMailslotPrefix, name) {}

LNamedPipeClient::LNamedPipeClient(const char* name) : LPipeClient(kNamedPipePrefix, name) {}

}  // namespace corvane
