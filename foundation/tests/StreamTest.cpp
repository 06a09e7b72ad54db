/*
 * Tests the stream and text helpers by driving them with in-memory streams and checking the exact
 * bytes, codes and return values that come back. Two local fakes stand in for a slow source:
 * TrickleStream hands out a fixed number of bytes per read, so buffered reads cross chunk
 * boundaries, and LateStream returns nothing for a set number of reads. StopNow asks to stop from
 * the start. Each test builds its own streams, so no state passes between tests except what
 * LStringPool keeps.
 */
#include <gtest/gtest.h>

#include "foundation/streams/LBufferedStream.h"
#include "foundation/text/LPtrArray.h"
#include "foundation/text/LStringPool.h"
#include "foundation/streams/LStringStream.h"
#include "foundation/text/LTextFilter.h"
#include "foundation/streams/LTimedStream.h"

using namespace corvane;

namespace {

// Hands out its text a few bytes per read, like a socket would.
class TrickleStream : public LStream {
public:
    TrickleStream(const char* text, int step) : text_(text), step_(step) {}
    int read(LString& destination, int maximum) override
    {
        // Remaining bytes, capped at step_ and, when maximum is not negative, at maximum. Example:
        // 10 bytes of text, pos_ 9, step 3 gives n = 1; at the end n is 0, the only end signal
        // since isOpen stays true.
        int n = text_.length() - pos_;
        if (n > step_) n = step_;
        if (maximum >= 0 && n > maximum) n = maximum;
        destination.append(text_.c_str() + pos_, n);
        pos_ += n;
        ++reads;
        return n;
    }
    bool isOpen() override { return true; }
    int reads = 0;

private:
    LString text_;
    int step_;
    int pos_ = 0;
};

// Moves nothing until it has been asked a number of times.
class LateStream : public LStream {
public:
    explicit LateStream(int misses) : misses_(misses) {}
    int read(LString& destination, int) override
    {
        // Post-decrement: with misses 3 the first three calls return 0 and the fourth moves "x"; a
        // count of 1 << 30 never runs out within a test.
        if (misses_-- > 0) return 0;
        destination.append("x");
        return 1;
    }
    // The flag is public so a test can close the stream between reads.
    bool isOpen() override { return open; }
    bool open = true;

private:
    int misses_;
};

// Requests a stop before any read, so a timed read must give up at its first check.
struct StopNow : LStopSource {
    bool stopRequested() const override { return true; }
};

}  // namespace

// read appends to what the destination already holds and honours the byte limit; print wrote the 3
// bytes "n=5", so reading 2 leaves 1, then 0 at the end.
TEST(LStringStream, ReadsWhatWasWrittenAndAppends)
{
    LStringStream s;
    s.print("%s=%d", "n", 5);
    LString out("<");
    EXPECT_EQ(s.read(out, 2), 2);
    EXPECT_STREQ(out.c_str(), "<n=");
    EXPECT_EQ(s.read(out), 1);
    EXPECT_EQ(s.read(out), 0);
    EXPECT_STREQ(out.c_str(), "<n=5");
}

TEST(LStream, WriteHelpers)
{
    LStringStream s;
    s.writeByte('a');
    // A two-byte code is written lead byte first; the test expects the single character shown in
    // the result.
    s.writeChar(0x82A0);
    s.writeFill('-', 3);
    s.writeRepeat("xy", 2);
    EXPECT_STREQ(s.text().c_str(), "aあ---xyxy");
}

TEST(LTextFilter, LineEndsOnWriteAndRead)
{
    // kLfToCrlf leaves an existing CRLF alone, and kFinalLf adds a line feed even to empty input.
    struct Case {
        int flags;
        const char* in;
        const char* out;
    } cases[] = {
        {LTextFilter::kLfToCrlf, "a\nb\r\n", "a\r\nb\r\n"},
        {LTextFilter::kFinalLf, "a", "a\n"},
        {LTextFilter::kFinalLf, "", "\n"},
        {LTextFilter::kLfToCrlf | LTextFilter::kFinalLf, "a", "a\r\n"},
        {0, "a\n", "a\n"},
    };
    // A new target and filter for each case, so no line-end state carries over.
    for (const Case& c : cases) {
        LStringStream target;
        LTextFilter filter(&target, c.flags);
        filter.write(c.in);
        EXPECT_STREQ(target.text().c_str(), c.out) << c.flags << " " << c.in;
    }
    LStringStream source;
    source.write("a\rb\r\n");
    // On reading, kCrToLf turns only the lone CR into LF; the CR of a CRLF stays.
    LTextFilter reader(&source, LTextFilter::kCrToLf);
    LString got;
    reader.read(got);
    EXPECT_STREQ(got.c_str(), "a\nb\r\n");
}

// A log line's CR and LF may come in two writes; they stay one line end.
TEST(LTextFilter, LineEndSplitAcrossWritesIsNotDoubled)
{
    // The filter remembers a CR ending one write: an LF opening the next write gets no second CR,
    // while a CR followed by other text stays a lone CR.
    struct Case {
        const char* first;
        const char* second;
        const char* out;
    } cases[] = {
        {"a\r", "\nb", "a\r\nb"},
        {"a\r", "b\n", "a\rb\r\n"},
        {"a\n", "\nb", "a\r\n\r\nb"},
        {"a", "\nb", "a\r\nb"},
    };
    for (const Case& c : cases) {
        LStringStream target;
        LTextFilter filter(&target, LTextFilter::kLfToCrlf);
        filter.write(c.first);
        filter.write(c.second);
        EXPECT_STREQ(target.text().c_str(), c.out) << c.first << "|" << c.second;
    }
}

TEST(LTimedStream, RetriesUntilSomethingMoves)
{
    // Three empty reads come first; the timed read keeps retrying and returns the fourth read's
    // single byte.
    LateStream late(3);
    LTimedStream timed(&late, nullptr, 5000);
    LString got;
    EXPECT_EQ(timed.read(got), 1);
    EXPECT_STREQ(got.c_str(), "x");
}

TEST(LTimedStream, GivesUpOnStopClosedOrTimeout)
{
    StopNow stop;
    LateStream never(1 << 30);
    LString got;
    // Even with a timeout of -1, the stop request ends the read with 0.
    EXPECT_EQ(LTimedStream(&never, &stop, -1).read(got), 0);
    never.open = false;
    EXPECT_EQ(LTimedStream(&never, nullptr, -1).read(got), 0);
    never.open = true;
    // With no stop source and an open stream, a timeout of 0 gives up without a successful read.
    EXPECT_EQ(LTimedStream(&never, nullptr, 0).read(got), 0);
    EXPECT_EQ(LTimedStream(&never, nullptr, 100).read(got), 0);  // ends within about a second
}

TEST(LBufferedStream, ReadsAcrossChunksWithPushBack)
{
    // With a step of 3 the bytes arrive as "ab\x95", "\x5Cc\r", "\nd\r", "e": the double-byte
    // character and the CRLF are each split between two reads.
    TrickleStream inner(
        "ab\x95\x5C"
        "c\r\nd\re",
        3);
    LBufferedStream in(&inner);
    in.setReadChunk(3);
    EXPECT_EQ(in.getc(), 'a');
    EXPECT_EQ(in.peekc(), 'b');
    EXPECT_EQ(in.getChar(), 'b');
    // getChar joins lead 0x95 and trail 0x5C into 0x95 * 256 + 0x5C = 0x955C.
    int wide = in.getChar();
    EXPECT_EQ(wide, 0x955C);  // lead and trail arrive in different reads
    // Pushing back a two-byte code puts back both bytes, so the next getChar rebuilds the same
    // code.
    in.ungetc(wide);
    EXPECT_EQ(in.getChar(), 0x955C);
    EXPECT_EQ(in.getChar(), 'c');
    // The CR ending the second read and the LF opening the third come back as one kCrLf value.
    EXPECT_EQ(in.getChar(), LBufferedStream::kCrLf);
    EXPECT_EQ(in.getChar(), 'd');
    EXPECT_EQ(in.getChar(), '\r');  // a lone CR; the next byte stays
    EXPECT_EQ(in.getc(), 'e');
    EXPECT_EQ(in.getc(), -1);
    EXPECT_TRUE(in.atEnd());
    // Pushing back the end value leaves the stream at its end.
    in.ungetc(-1);
    EXPECT_EQ(in.getc(), -1);
}

TEST(LBufferedStream, LinesAndTokens)
{
    LStringStream inner;
    inner.write("first\r\nsecond\n  tok1 , tok2");
    LBufferedStream in(&inner);
    LString line;
    // getLine returns 0 when a line end was found and leaves the CRLF out of the line.
    EXPECT_EQ(in.getLine(line), 0);
    EXPECT_STREQ(line.c_str(), "first");
    line.clear();
    in.skipLine();
    LString token;
    // Leading blanks are skipped, and the next call skips " , " before tok2.
    EXPECT_EQ(in.readToken(token, " ,"), 0);
    EXPECT_STREQ(token.c_str(), "tok1");
    // token holds only "tok2", so readToken replaces its destination rather than appending.
    EXPECT_EQ(in.readToken(token, " ,"), 1);  // input ends inside the token
    EXPECT_STREQ(token.c_str(), "tok2");
    EXPECT_EQ(in.getLine(line), 1);
}

TEST(LBufferedStream, SetsAndReadAll)
{
    LStringStream inner;
    inner.write("   abc;rest");
    LBufferedStream in(&inner);
    LString skipped;
    // The skipped bytes are handed back in the optional string.
    in.skipSet(" ", &skipped);
    EXPECT_STREQ(skipped.c_str(), "   ");
    LString word;
    // readUntil stops before the ';', leaving it for the getc below.
    in.readUntil(";", &word);
    EXPECT_STREQ(word.c_str(), "abc");
    EXPECT_EQ(in.getc(), ';');
    LString all("junk");
    // "junk" is gone: readAll replaces the destination.
    in.readAll(all);
    EXPECT_STREQ(all.c_str(), "rest");
}

TEST(LBufferedStream, WritesFlushAtOnceUnlessKept)
{
    LStringStream direct;
    LBufferedStream d(&direct);
    d.write("a\nb\n");
    EXPECT_STREQ(direct.text().c_str(), "a\nb\n");
    // The count starts at 1, and the two line feeds written make it 3.
    EXPECT_EQ(d.lineNumber(), 3);

    LStringStream kept;
    {
        // kKeepWrites holds writes until flush or destruction.
        LBufferedStream k(&kept, LBufferedStream::kKeepWrites);
        k.write("held");
        EXPECT_STREQ(kept.text().c_str(), "");
        k.flush();
        EXPECT_STREQ(kept.text().c_str(), "held");
        k.write(" more");
    }
    // The destructor flushed " more".
    EXPECT_STREQ(kept.text().c_str(), "held more");  // flushed when it goes
}

TEST(LPtrArray, InsertRemoveAndSort)
{
    int v[5] = {5, 3, 9, 1, 7};
    LPtrArray a;
    // The array stores the addresses, so the sort below reorders pointers into v, not v itself.
    for (int& x : v) a.append(&x);
    EXPECT_EQ(a.count(), 5);
    a.insertAt(0, &v[3]);
    EXPECT_EQ(a.at(0), &v[3]);
    // remove takes out the pointer inserted at 0 and reports success, shifting v[0] back to the
    // front.
    EXPECT_TRUE(a.remove(&v[3]));
    EXPECT_EQ(a.at(0), &v[0]);
    // After the removal the count is 5 again, so index 5 is past the end and gives nullptr.
    EXPECT_EQ(a.at(5), nullptr);
    // The comparator multiplies the difference by *ctx, so -1 here would sort descending.
    int order = 1;  // context passed through
    a.sort(
        [](const void* x, const void* y, void* ctx) {
            int d = *static_cast<const int*>(x) - *static_cast<const int*>(y);
            return d * *static_cast<int*>(ctx);
        },
        &order);
    int expected[5] = {1, 3, 5, 7, 9};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*a.get<int>(i), expected[i]);
}

TEST(LPtrArray, SortsLargeArraysWithDuplicates)
{
    std::vector<int> values(2000);
    // Only 97 distinct values exist, about 20 copies each; for example values[1] = 7919 % 97 = 62.
    for (int i = 0; i < 2000; ++i) values[i] = (i * 7919) % 97;
    LPtrArray a;
    for (int& x : values) a.append(&x);
    a.sort(
        [](const void* x, const void* y, void*) { return *static_cast<const int*>(x) - *static_cast<const int*>(y); },
        nullptr);
    for (int i = 1; i < a.count(); ++i) ASSERT_LE(*a.get<int>(i - 1), *a.get<int>(i));
}

TEST(LStringPool, InternsEqualTexts)
{
    // Equal text interned from different buffers yields one pointer.
    const char* a = LStringPool::intern("pooled-text");
    LString other("pooled-");
    other.append("text");
    EXPECT_EQ(LStringPool::intern(other.c_str()), a);
    EXPECT_NE(LStringPool::intern("pooled-other"), a);
    // Each byte is weighted by its position from 1: "ab" gives 97 * 1 + 98 * 2 = 293, and "" gives
    // 0.
    EXPECT_EQ(stringHash("ab"), static_cast<uint32_t>('a' * 1 + 'b' * 2));
    EXPECT_EQ(stringHash(""), 0u);
}
