// LListener: a thread that listens on a TCP port and hands each client to
// onAccept.
//
// The port is bound on the listener's own thread; start waits until that
// has either worked or failed, so the caller learns the outcome (and the
// port bound) at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/threads/LThread.h"

namespace corvane {

class LSocket;

class LListener : public LThread {
public:
    enum State { kStarting = 0, kListening = 1, kFailed = 2 };

    // Tries firstPort .. firstPort + count - 1.
    explicit LListener(int firstPort, int count = 1, uint32_t bindAddress = 0);
    // Ends the accept loop. A subclass whose onAccept uses its own members
    // calls close in its destructor.
    ~LListener() override;

    // Starts the thread and returns the port bound, 0 on failure.
    int start();
    // Ends the accept loop and closes the listening socket.
    void close() { stop(-1); }

    // Called on the listener's thread with each client; takes ownership.
    virtual void onAccept(LSocket* socket) = 0;

    int firstPort() const { return firstPort_; }
    int boundPort() const { return boundPort_; }
    int state() const { return state_; }

    void run() override;

private:
    int firstPort_;
    int count_;
    uint32_t bindAddress_;
    std::atomic<int> boundPort_{0};
    std::atomic<int> state_{kStarting};
};

}  // namespace corvane
