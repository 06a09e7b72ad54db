/*
 * Adds character-wise reading and batched writing over a borrowed inner stream. Input sits in in_,
 * with inPos_ as the cursor. fill drops consumed bytes but keeps up to two before the cursor,
 * which lets ungetc step back over a double-byte character or a CR LF pair. Output collects in
 * out_ and reaches the inner stream on flush. Every positioning, status and event call flushes
 * first, so the inner stream has taken the writes before it is asked anything else.
 */
#include "foundation/streams/LBufferedStream.h"

#include <cstring>

#include "foundation/text/CharClass.h"

namespace corvane {

namespace {
// Bytes kept in front of a refilled buffer so that a double-byte character
// read just before the refill can still be pushed back.
constexpr int kPushBackRoom = 2;
constexpr int kWriteBufferSize = 1000;

// c > 0 keeps end of input and the terminating 0 out of every set; strchr would otherwise match
// the terminator for 0.
bool inSet(const char* set, int c) { return c > 0 && std::strchr(set, c) != nullptr; }
}  // namespace

bool LBufferedStream::fill()
{
    if (!inner_) return false;
    // Example: inPos_ 10 in a 10-byte buffer erases 8 bytes and leaves inPos_ at 2, so two bytes
    // of push-back survive the refill.
    int keep = inPos_ < kPushBackRoom ? inPos_ : kPushBackRoom;
    in_.erase(0, inPos_ - keep);
    inPos_ = keep;
    int got = inner_->read(in_, readChunk_);
    // A refill succeeds only with a new byte after the cursor; a read of 0, such as a time-out,
    // counts as end of input for getc.
    return got > 0 && inPos_ < in_.length();
}

int LBufferedStream::getc()
{
    if (inPos_ >= in_.length() && !fill()) {
        flags_ |= kEndOfInput;
        return -1;
    }
    flags_ &= ~kEndOfInput;
    return in_.bytes()[inPos_++];
}

int LBufferedStream::peekc()
{
    int c = getc();
    ungetc(c);
    return c;
}

int LBufferedStream::getChar()
{
    int c = getc();
    if (c < 0) return -1;
    // A lead byte and its trail become one code, lead * 256 + trail: 0x82 then 0xA0 gives 0x82A0.
    if (isLeadByte(static_cast<unsigned char>(c))) {
        int trail = getc();
        if (trail < 0) return c;
        return c * 256 + trail;
    }
    // CR LF comes back as the single code kCrLf; a lone CR has the byte after it pushed back.
    if (c == '\r') {
        int next = getc();
        if (next == '\n') return kCrLf;
        ungetc(next);
    }
    return c;
}

void LBufferedStream::ungetc(int c)
{
    if (c < 0) return;
    // The size is inferred from the value, not remembered: codes of 256 or more, kCrLf included,
    // step back two bytes. ungetc(-1) after end of input leaves the cursor where it is.
    inPos_ -= c < 256 ? 1 : 2;
    if (inPos_ < 0) inPos_ = 0;
}

void LBufferedStream::skipLine()
{
    for (int c = getc(); c >= 0 && c != '\n'; c = getc()) {}
}

void LBufferedStream::skipSet(const char* set, LString* collect)
{
    int c;
    while ((c = getc()) >= 0 && inSet(set, c))
        if (collect) collect->appendChar(c);
    // Pushes back the byte that stopped the loop so the next read sees it.
    ungetc(c);
}

void LBufferedStream::readUntil(const char* set, LString* collect)
{
    int c;
    while ((c = getc()) >= 0 && !inSet(set, c))
        if (collect) collect->appendChar(c);
    ungetc(c);
}

int LBufferedStream::readToken(LString& destination, const char* set)
{
    destination.clear();
    skipSet(set);
    readUntil(set, &destination);
    // Returns 1 when the token ran into end of input, so it may be cut short or empty.
    return atEnd() ? 1 : 0;
}

int LBufferedStream::getLine(LString& destination)
{
    int c;
    while ((c = getc()) >= 0 && c != '\n') destination.appendChar(c);
    // A CR is stripped only before LF, so a final line without LF keeps it. destination is
    // appended to, not cleared; the result is 1 at end of input.
    if (c == '\n' && destination.lastChar() == '\r') destination.setLength(destination.length() - 1);
    return c < 0 ? 1 : 0;
}

void LBufferedStream::takeBuffered(LString& destination)
{
    if (inPos_ < in_.length()) destination.append(in_.data() + inPos_, in_.length() - inPos_);
    // The push-back room goes too, so ungetc has nothing to step back over afterwards.
    in_.clear();
    inPos_ = 0;
}

void LBufferedStream::readAll(LString& destination)
{
    destination.clear();
    if (inPos_ < in_.length()) destination.append(in_.data() + inPos_, in_.length() - inPos_);
    inPos_ = in_.length();
    // Later chunks go straight into destination, bypassing in_, until a read brings nothing.
    if (inner_)
        while (inner_->read(destination, readChunk_) > 0) {}
    flags_ |= kEndOfInput;
}

int LBufferedStream::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    out_.append(static_cast<const char*>(bytes), count);
    flags_ |= kPendingOutput;
    // Without kKeepWrites each write goes straight on; with it, output waits for flush or for 1000
    // bytes to pile up.
    if (!(flags_ & kKeepWrites) || out_.length() >= kWriteBufferSize) flush();
    return count;
}

void LBufferedStream::flush()
{
    if (!(flags_ & kPendingOutput)) return;
    flags_ &= ~kPendingOutput;
    if (!inner_ || out_.empty()) return;
    int written = inner_->write(out_.data(), out_.length());
    if (written < 0) written = 0;
    // Only the bytes the inner stream took are counted and removed: if 10 of 15 are taken, 5 stay
    // in out_.
    lines_ += LString(out_.data(), written).count('\n');
    out_.erase(0, written);
    if (!out_.empty()) flags_ |= kPendingOutput;  // the rest waits for the next flush
    inner_->flush();
}

long LBufferedStream::seek(long position)
{
    flush();
    // The read buffer no longer matches the new position, so it is dropped.
    in_.clear();
    inPos_ = 0;
    flags_ &= ~kEndOfInput;
    return inner_ ? inner_->seek(position) : -1;
}

long LBufferedStream::tell()
{
    flush();
    if (!inner_) return 0;
    // The inner position runs ahead by the bytes buffered but not yet taken: inner at 1000 with 40
    // unread bytes gives 960.
    return inner_->tell() - (in_.length() - inPos_);
}

bool LBufferedStream::isOpen()
{
    flush();
    return inner_ && inner_->isOpen();
}

void LBufferedStream::close()
{
    flush();
    if (inner_) inner_->close();
}

HANDLE LBufferedStream::readableEvent()
{
    flush();
    return inner_ ? inner_->readableEvent() : nullptr;
}

HANDLE LBufferedStream::writableEvent()
{
    flush();
    return inner_ ? inner_->writableEvent() : nullptr;
}

void LBufferedStream::setTimeout(int milliseconds)
{
    flush();
    if (inner_) inner_->setTimeout(milliseconds);
}

int LBufferedStream::getTimeout()
{
    flush();
    return inner_ ? inner_->getTimeout() : -1;
}

}  // namespace corvane
