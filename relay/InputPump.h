// InputPump: the relay's input thread. It reads the server's messages and
// delivers the client's typing to the interpreter, through the input pipe or,
// with key records, into the console; it also passes Ctrl+C and Ctrl+Break
// on to the interpreter's process group. It ends at the server's end message
// or a failed read (exit code 108).
#pragma once

#include "foundation/threads/LEvent.h"
#include "foundation/processes/LProcess.h"
#include "foundation/threads/LThread.h"
#include "channel/RelayChannel.h"
#include "relay/RelayShared.h"

namespace corvane {

class KeyInjector;

class InputPump : public LThread {
public:
    static constexpr int kPendingLimit = 1000;
    static constexpr int kIdleWait = 2000;

    // All borrowed. Exactly one of input (a stream into the input pipe) and
    // keys is given.
    InputPump(RelayShared& shared, RelayTransferStream& reader, LProcess& interpreter, LStream* input,
              KeyInjector* keys);
    ~InputPump() override { stop(); }

    void run() override;

private:
    enum Take { kNothing, kTaken, kEnd };
    // Reads and acts on the next message when one is there.
    Take takeMessage(LString& pending);
    void deliver(LString& pending);

    RelayShared& shared_;
    RelayTransferStream& reader_;
    LProcess& interpreter_;
    LStream* input_;
    KeyInjector* keys_;
};

}  // namespace corvane
