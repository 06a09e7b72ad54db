#include "channel/RelayChannel.h"

#include <cstring>

#include "foundation/threads/LThread.h"

namespace corvane {

RelayKind relayKindOf(const LString& kind)
{
    static const struct {
        const char* text;
        RelayKind kind;
    } kinds[] = {{kRelayInput, RelayKind::kInput},   {kRelayBreak, RelayKind::kBreak},
                 {kRelayCtrlC, RelayKind::kCtrlC},   {kRelayEnd, RelayKind::kEnd},
                 {kRelayOutput, RelayKind::kOutput}, {kRelayErrorOutput, RelayKind::kErrorOutput}};
    for (const auto& k : kinds) {
        if (kind.length() > 0 && kind.c_str()[0] == k.text[0]) return k.kind;
    }
    return RelayKind::kOther;
}

namespace {

constexpr int kIndentLimit = 2;
constexpr const char* kProbe = "\n";
constexpr const char* kWhiteSpace = " \r\n\t";

// Whoever uses the stream: its waits end when that library thread is asked
// to stop.
class CallerStop : public LStopSource {
public:
    bool stopRequested() const override { return currentThread().stopRequested(); }
};

const CallerStop gCallerStop;

}  // namespace

RelayTransferStream::RelayTransferStream(LStream* socket, Mode mode)
    : socket_(socket),
      savedSocketTimeout_(socket->getTimeout()),
      timed_(socket, &gCallerStop, kTransferTimeout),
      buffered_(&timed_),
      context_(buffered_, mode == kWriter ? "w" : "r", kIndentLimit)
{
    socket_->setTimeout(kSocketTimeout);
}

RelayTransferStream::~RelayTransferStream() { socket_->setTimeout(savedSocketTimeout_); }

void RelayTransferStream::setTimeouts(int timed, int socket)
{
    timed_.setTimeout(timed);
    socket_->setTimeout(socket);
}

bool RelayTransferStream::send(const char* kind, const char* data, int n)
{
    if (!data) data = "";
    if (n < 0) n = static_cast<int>(std::strlen(data));
    if (context_.failed()) return false;
    context_.writeText(kind, static_cast<int>(std::strlen(kind)));
    context_.writeText(data, n);
    // The socket may take a message in parts; each flush waits up to the
    // time-out for the next part to go. What cannot go in time is a failure.
    for (int left = buffered_.pendingOutput(); left > 0;) {
        buffered_.flush();
        int now = buffered_.pendingOutput();
        if (now >= left) {
            ++context_.errors;
            break;
        }
        left = now;
    }
    return !context_.failed();
}

bool RelayTransferStream::receive(LString& kind, LString& data)
{
    context_.readText(kind);
    context_.readText(data);
    return !context_.failed();
}

bool probeWritable(RelayTransferStream& writer)
{
    writer.setTimeouts(0, 0);
    int written = writer.timed_.write(kProbe, 1);
    writer.setTimeouts(RelayTransferStream::kTransferTimeout, RelayTransferStream::kSocketTimeout);
    return written > 0;
}

bool messageReady(RelayTransferStream& reader)
{
    reader.setTimeouts(0, 0);
    reader.buffered_.skipSet(kWhiteSpace);
    bool ready = reader.buffered_.peekc() == '(';
    reader.setTimeouts(RelayTransferStream::kTransferTimeout, RelayTransferStream::kSocketTimeout);
    return ready;
}

}  // namespace corvane
