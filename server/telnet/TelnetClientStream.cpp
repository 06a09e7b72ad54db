#include "server/telnet/TelnetClientStream.h"

#include "server/telnet/TelnetCodes.h"

#include <cstring>
#include <utility>

namespace corvane {

namespace {

// What one read takes from the socket when the caller names no maximum.
constexpr int kDefaultRead = 1000;
// Socket reads one call makes while they bring only commands.
constexpr int kCommandOnlyReads = 4;

}  // namespace

TelnetClientStream::TelnetClientStream(LStream* socket, TelnetOptionState& options, const LString& interruptKey,
                                       int charset)
    : socket_(socket),
      filter_(options, interruptKey),
      utf8_(charset == kClientUtf8),
      fromClient_(LCharsetConverter::kUtf8ToShiftJis),
      toClient_(LCharsetConverter::kShiftJisToUtf8)
{
}

int TelnetClientStream::read(LString& destination, int maximum)
{
    // The session has handled everything it read before, so what waited
    // for that goes out now, and so does the rest of a converted write.
    sendDeferredReplies();
    sendUnsent();
    if (maximum < 0) maximum = kDefaultRead;
    if (!putBack_.empty()) {
        int n = putBack_.length() < maximum ? putBack_.length() : maximum;
        destination.append(putBack_.data(), n);
        putBack_.erase(0, n);
        return n;
    }
    // A caller that waits for ever (a line reader at the login) wants data
    // and nothing else; a session loop wants its turn back.
    bool bounded = socket_->getTimeout() >= 0;
    for (int reads = 0; !bounded || reads < kCommandOnlyReads; ++reads) {
        LString raw;
        int got;
        if (!rawPending_.empty()) {
            raw = std::move(rawPending_);
            rawPending_.clear();
            got = raw.length();
        } else {
            got = socket_->read(raw, maximum);
        }
        if (got <= 0) return got;
        TelnetCommandFilter::Result result;
        filter_.take(raw.data(), raw.length(), result);
        if (!result.replies.empty()) socket_->write(result.replies);
        deferred_.append(result.afterData);
        int before = destination.length();
        if (utf8_) fromClient_.convert(result.data.data(), result.data.length(), destination);
        else destination.append(result.data);
        int appended = destination.length() - before;
        if (appended > 0) return appended;
        // Only commands (or half a character) came: nothing for the session
        // to handle, so a lone timing mark is answered at once.
        sendDeferredReplies();
    }
    return 0;
}

void TelnetClientStream::unread(const LString& bytes) { putBack_.insert(0, bytes.data(), bytes.length()); }

int TelnetClientStream::write(const void* bytes, int count)
{
    if (count < 0) count = static_cast<int>(strlen(static_cast<const char*>(bytes)));
    const char* text = static_cast<const char*>(bytes);
    bool hasIac = std::memchr(text, telnet::kIac, static_cast<size_t>(count)) != nullptr;
    if (!utf8_ && !hasIac && unsent_.empty()) return socket_->write(bytes, count);
    // Converted text that the socket did not take goes first; until it has
    // gone the caller keeps its bytes, so a slow client still holds the
    // session back as it does without conversion.
    if (!sendUnsent()) return 0;
    LString converted;
    if (utf8_) toClient_.convert(text, count, converted);
    else converted.append(text, count);
    // A data byte 0xFF goes as IAC IAC: alone, the client's Telnet would
    // take it (and the bytes after it) for a command. Text never has it
    // (neither Shift-JIS nor UTF-8 uses the byte); a device or another
    // terminal client may send it.
    for (int i = 0; i < converted.length(); ++i) {
        unsent_.appendChar(converted.bytes()[i]);
        if (converted.bytes()[i] == telnet::kIac) unsent_.appendChar(telnet::kIac);
    }
    sendUnsent();
    return count;
}

bool TelnetClientStream::sendUnsent()
{
    if (unsent_.empty()) return true;
    int written = socket_->write(unsent_);
    if (written > 0) unsent_.erase(0, written);
    return unsent_.empty();
}

void TelnetClientStream::sendDeferredReplies()
{
    if (deferred_.empty()) return;
    socket_->write(deferred_);
    deferred_.clear();
}

}  // namespace corvane
