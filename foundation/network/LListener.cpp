/*
 * A thread that binds its listening socket inside run and hands each accepted client to onAccept.
 * start learns whether binding worked by polling the atomic state that run sets.
 */
#include <winsock2.h>

#include "foundation/network/LListener.h"

#include "foundation/network/LSocket.h"

namespace corvane {

namespace {
constexpr int kPollInterval = 10;
}

LListener::LListener(int firstPort, int count, uint32_t bindAddress)
    : firstPort_(firstPort), count_(count), bindAddress_(bindAddress)
{
}

LListener::~LListener() { close(); }

int LListener::start()
{
    // A second start while running returns the port already bound.
    if (isRunning()) return boundPort_;
    state_ = kStarting;
    boundPort_ = 0;
    if (!LThread::start(false)) {
        state_ = kFailed;
        return 0;
    }
    while (state_ == kStarting && isRunning()) Sleep(kPollInterval);
    return state_ == kListening ? boundPort_.load() : 0;
}

void LListener::run()
{
    LSocket listening;
    boundPort_ = listening.listenRange(firstPort_, count_, bindAddress_);
    if (!listening.hasSocket()) {
        state_ = kFailed;
        return;
    }
    // boundPort_ is stored before this, so start sees the port once it reads kListening.
    state_ = kListening;
    // accept ends early when this thread is asked to stop.
    while (!stopRequested()) {
        // A time-out of -1 waits without limit; the loop leaves once the listening socket is gone.
        LSocket* client = listening.accept(-1);
        if (client) onAccept(client);
        if (!listening.hasSocket()) break;
    }
}

}  // namespace corvane
