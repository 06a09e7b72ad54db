/*
 * Runs the relay's input thread. Each pass takes at most one server message into a pending string
 * or acts on it, then hands as much pending text as will go to the interpreter, through the input
 * stream or as injected keys. Both steps hold shared_.channelLock. A busy flag lets the loop go
 * round again without waiting while anything moved, and otherwise it waits on the stream's
 * writable event, the wake handle and the socket's readable event.
 */
#include "relay/InputPump.h"

#include "relay/BreakEvent.h"
#include "relay/KeyInjector.h"

namespace corvane {

InputPump::InputPump(RelayShared& shared, RelayTransferStream& reader, LProcess& interpreter, LStream* input,
                     KeyInjector* keys)
    : shared_(shared), reader_(reader), interpreter_(interpreter), input_(input), keys_(keys)
{
}

// Only the readiness check and the receive hold the lock. The message is then acted on outside it,
// so a Ctrl event or a break does not hold up the channel.
InputPump::Take InputPump::takeMessage(LString& pending)
{
    LString kind, data;
    {
        LLock lock(shared_.channelLock);
        if (!messageReady(reader_)) return kNothing;
        if (!reader_.receive(kind, data)) {
            // A failed receive ends the pump and sets the run's exit code to kRelayReadFailed.
            shared_.exitCode = kRelayReadFailed;
            return kEnd;
        }
    }
    switch (relayKindOf(kind)) {
    case RelayKind::kInput: pending.append(data); break;
    case RelayKind::kBreak: sendBreak(interpreter_); break;
    case RelayKind::kCtrlC: interpreter_.sendCtrlEvent(true); break;
    case RelayKind::kEnd: return kEnd;
    default: break;  // a kind of a later server
    }
    return kTaken;
}

void InputPump::deliver(LString& pending)
{
    LLock lock(shared_.channelLock);
    if (keys_) {
        keys_->injectKeys(pending);
        pending.clear();
    } else {
        // The pipe may take only part of the text. Only what it took is erased, and the rest is
        // sent on a later pass.
        int taken = input_->write(pending);
        if (taken > 0) pending.erase(0, taken);
    }
}

void InputPump::run()
{
    LEventSet events;
    if (input_ && input_->writableEvent()) events.add(input_->writableEvent());
    events.add(wakeHandle());
    // Not only room in the input: a message from the server must not wait
    // for the idle time-out either.
    if (reader_.socket()->readableEvent()) events.add(reader_.socket()->readableEvent());
    LString pending;
    bool busy = true;
    while (!stopRequested()) {
        // After a pass that moved nothing, the loop sleeps until an event fires or kIdleWait (2000
        // ms) passes.
        if (!busy) events.wait(kIdleWait);
        if (stopRequested()) break;
        if (input_ && !input_->isOpen()) break;
        busy = false;
        // At or above kPendingLimit (1000) no further messages are read, so pending stops growing
        // until the interpreter takes input. For example, with 1200 pending, a write taking 512
        // leaves 688, and reading resumes on the next pass.
        if (pending.length() < kPendingLimit) {
            Take take = takeMessage(pending);
            if (take == kEnd) break;
            if (take == kTaken) busy = true;
        }
        if (!pending.empty()) {
            int before = pending.length();
            deliver(pending);
            if (pending.length() != before) busy = true;
        }
    }
}

}  // namespace corvane
