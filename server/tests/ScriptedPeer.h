// Test support: a telnet client on the far side of a stream, played from a
// script.
//
// Each read call is answered with the next scripted packet, so packet
// boundaries are exactly the ones a case needs (a loopback socket would
// merge packets that the peer sends close together). An empty packet is a
// silence: the read waits its full time-out, for real, and brings nothing.
// After the last packet the client has gone: reads bring nothing at once.
// Everything written is recorded, with the time-out in force at the time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "foundation/streams/LStream.h"

namespace corvane::testing {

class ScriptedPeer : public LStream {
public:
    explicit ScriptedPeer(std::vector<std::string> packets, int timeout = -1)
        : packets_(packets.begin(), packets.end()), timeout_(timeout)
    {
    }

    int read(LString& destination, int maximum = -1) override
    {
        readTimeouts.push_back(timeout_);
        readMaximums.push_back(maximum);
        if (packets_.empty()) {
            gone_ = true;
            return 0;
        }
        std::string& packet = packets_.front();
        if (packet.empty()) {
            packets_.pop_front();
            if (timeout_ < 0) return 0;  // a silence must not hang the test
            Sleep(static_cast<DWORD>(timeout_));
            return 0;
        }
        size_t n = packet.size();
        size_t limit = maximum < 0 ? 1000 : static_cast<size_t>(maximum);
        if (n > limit) n = limit;
        destination.append(packet.data(), static_cast<int>(n));
        packet.erase(0, n);
        if (packet.empty()) packets_.pop_front();
        return static_cast<int>(n);
    }

    // Takes up to the peer's capacity; a write that does not fit entirely
    // counts as stalled for its whole time-out (without waiting for it).
    int write(const void* bytes, int count = -1) override
    {
        if (!bytes) return 0;
        if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
        writeTimeouts.push_back(timeout_);
        size_t room = capacity - written.size();
        size_t n = static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room;
        written.append(static_cast<const char*>(bytes), n);
        if (n < static_cast<size_t>(count)) {
            ++stalls;
            stalledMilliseconds += timeout_;
        }
        return static_cast<int>(n);
    }
    using LStream::write;

    bool isOpen() override { return !gone_; }
    void setTimeout(int milliseconds) override { timeout_ = milliseconds; }
    int getTimeout() override { return timeout_; }

    // Packets not read yet, in order.
    std::vector<std::string> unread() const { return {packets_.begin(), packets_.end()}; }

    // The longest the reads so far could have waited, had every one of them
    // found nothing.
    long worstReadMilliseconds() const
    {
        long total = 0;
        for (int t : readTimeouts) total += t;
        return total;
    }

    std::string written;
    size_t capacity = SIZE_MAX;
    std::vector<int> readTimeouts;
    std::vector<int> readMaximums;
    std::vector<int> writeTimeouts;
    int stalls = 0;
    long stalledMilliseconds = 0;

private:
    std::deque<std::string> packets_;
    int timeout_;
    bool gone_ = false;
};

}  // namespace corvane::testing
