/*
 * Checks LAsyncReader and LAsyncWriter, which put a thread and a buffer of at most kBufferLimit
 * bytes between the caller and a stream, with timeouts for read and write. Pipes, and GatedSink,
 * which refuses all bytes until opened, stall the far side. The tests then check that a full
 * buffer pushes back on the caller without losing bytes, that waits honour their timeouts, and
 * that order is kept. Each reader test writes one byte after stop(0), so the reader thread's
 * blocked pipe read returns.
 */
#include <gtest/gtest.h>

#include "foundation/pipes/LAnonymousPipe.h"
#include "foundation/processes/LAsyncReader.h"
#include "foundation/processes/LAsyncWriter.h"
#include "tests/support/Deadline.h"
#include "tests/support/FunctionThread.h"

namespace corvane {
namespace {

using testing::waitUntil;

// A sink that takes nothing until opened, then everything.
class GatedSink : public LStream {
public:
    // While closed it takes nothing, so the writer thread keeps holding its bytes. Once open it
    // takes the whole count under the lock, so taken() can read from the test thread.
    int write(const void* bytes, int count = -1) override
    {
        if (!open_) return 0;
        LLock lock(lock_);
        taken_.append(static_cast<const char*>(bytes), count);
        return count;
    }
    bool isOpen() override { return true; }
    using LStream::write;

    void open() { open_ = true; }
    LString taken()
    {
        LLock lock(lock_);
        return taken_;
    }

private:
    std::atomic<bool> open_{false};
    LCriticalSection lock_;
    LString taken_;
};

LString pattern(int n)
{
    LString text;
    // Cycles A to Z, so a shifted, doubled or dropped byte shows up when texts are compared.
    for (int i = 0; i < n; ++i) text.appendChar('A' + i % 26);
    return text;
}

TEST(LAsyncReaderTest, ReadWaitsUpToItsTimeOutForData)
{
    LAnonymousPipe pipe;
    LAsyncReader reader(&pipe);
    ASSERT_TRUE(reader.start());
    LString got;
    EXPECT_EQ(reader.read(got), 0);  // time-out 0: nothing there yet
    pipe.write("first");
    // With a 10 second timeout, the read waits for the reader thread to move "first" into its
    // buffer, and then gets all 5 bytes.
    reader.setTimeout(10000);
    EXPECT_EQ(reader.read(got), 5);
    EXPECT_EQ(got, "first");
    reader.stop(0);
    pipe.write("\n", 1);  // frees its blocked read
}

TEST(LAsyncReaderTest, AFullBufferHoldsBackTheSourceAndLosesNothing)
{
    // Two buffers' worth plus 1000 bytes go into a pipe sized to hold them all, so the pipe alone
    // never stalls the writer.
    const int total = 2 * LAsyncReader::kBufferLimit + 1000;
    LAnonymousPipe pipe(total + 1000);
    LString sent = pattern(total);
    ASSERT_EQ(pipe.write(sent), total);
    LAsyncReader reader(&pipe);
    ASSERT_TRUE(reader.start());
    // The reader fills its buffer and then leaves the rest in the pipe.
    ASSERT_TRUE(waitUntil([&] {
        DWORD waiting = 0;
        PeekNamedPipe(pipe.readHandle(), nullptr, 0, nullptr, &waiting, nullptr);
        // The wait ends once the reader has taken at least kBufferLimit bytes but not all of them.
        return waiting > 0 && waiting <= static_cast<DWORD>(total - LAsyncReader::kBufferLimit);
    }));
    LString got;
    // The maximum caps a read: 100 bytes come out although more are buffered.
    EXPECT_EQ(reader.read(got, 100), 100);
    reader.setTimeout(100);
    // Reads 700 bytes at a time with a 100 ms timeout until every byte is in. Draining the buffer
    // lets the reader pull the rest from the pipe, so the joined text must equal what was sent.
    waitUntil([&] {
        reader.read(got, 700);
        return got.length() >= total;
    });
    EXPECT_EQ(got, sent);
    reader.stop(0);
    pipe.write("\n", 1);
}

TEST(LAsyncReaderTest, SignalsItsReadableEventWhenDataCame)
{
    LAnonymousPipe pipe;
    LAsyncReader reader(&pipe);
    ASSERT_TRUE(reader.start());
    pipe.write("x");
    // The readable event is signalled once data arrives, without any read call.
    EXPECT_EQ(WaitForSingleObject(reader.readableEvent(), 10000), WAIT_OBJECT_0);
    reader.stop(0);
    pipe.write("\n", 1);
}

TEST(LAsyncWriterTest, AFullBufferTakesNothingUntilDrainedThenOnlyTheRoomLeft)
{
    GatedSink sink;
    LAsyncWriter writer(&sink);
    ASSERT_TRUE(writer.start());
    LString first = pattern(1500);
    // Only kBufferLimit of the 1500 bytes are accepted. The later arithmetic (1000 - 501) shows
    // that this is 1000 bytes.
    EXPECT_EQ(writer.write(first), LAsyncWriter::kBufferLimit);
    // The thread holds what it took from the buffer while the sink refuses.
    ASSERT_TRUE(waitUntil([&] { return writer.buffered() == 0; }));
    // The thread holds the first 1000 bytes outside the empty buffer. 500 bytes and then 1 byte
    // fit, leaving 499 free, so 900 more bytes give 499 and one further byte gives 0.
    EXPECT_EQ(writer.write(first.data() + 1000, 500), 500);
    EXPECT_EQ(writer.write(first.data() + 1500 - 1, 1), 1);
    LString more = pattern(900);
    EXPECT_EQ(writer.write(more), 499);  // 1000 - 501
    EXPECT_EQ(writer.write("z", 1), 0);
    // Opening the sink lets 1000 held and 1000 buffered bytes through, 2000 in all, in the order
    // the writes were accepted.
    sink.open();
    ASSERT_TRUE(waitUntil([&] { return sink.taken().length() == 2000; }));
    LString expected(first);
    expected.append(first.data() + 1499, 1);
    expected.append(more.data(), 499);
    EXPECT_EQ(sink.taken(), expected);
}

TEST(LAsyncWriterTest, AWriteWaitsUpToItsTimeOutForRoom)
{
    GatedSink sink;
    sink.open();
    LAsyncWriter writer(&sink);
    LString full = pattern(1000);
    // The buffer can be filled before start(). With the default timeout, a write into the full
    // buffer returns 0 at once.
    ASSERT_EQ(writer.write(full), 1000);  // thread not started: stays buffered
    EXPECT_EQ(writer.write("late", 4), 0);
    ASSERT_TRUE(writer.start());
    writer.setTimeout(10000);
    // After start() the thread drains into the open sink, and the 10 second timeout lets this
    // write wait for room instead of returning 0.
    EXPECT_EQ(writer.write("late", 4), 4);
    ASSERT_TRUE(waitUntil([&] { return sink.taken().length() == 1004; }));
    EXPECT_TRUE(sink.taken().endsWith("late"));
}

TEST(LAsyncWriterTest, AFullBufferWaitIsNotCutShortByAnEarlierDrain)
{
    // Each drain signals room; a drain that nobody waited for leaves the
    // signal behind, and the next wait for room must not take it for room.
    GatedSink sink;
    LAsyncWriter writer(&sink);
    ASSERT_TRUE(writer.start());
    LString block = pattern(LAsyncWriter::kBufferLimit);
    ASSERT_EQ(writer.write(block), LAsyncWriter::kBufferLimit);
    // The thread takes the block (signalling room) and holds it.
    ASSERT_TRUE(waitUntil([&] { return writer.buffered() == 0; }));
    ASSERT_EQ(writer.write(block), LAsyncWriter::kBufferLimit);
    testing::FunctionThread opener([&](testing::FunctionThread&) {
        Sleep(300);
        sink.open();
    });
    ASSERT_TRUE(opener.start());
    writer.setTimeout(10000);
    // This write can only succeed after the opener, 300 ms later, lets the thread drain. Returning
    // early with 0 or writing past the limit would fail the checks below.
    EXPECT_EQ(writer.write("late", 4), 4);
    ASSERT_TRUE(waitUntil([&] { return sink.taken().length() == 2 * LAsyncWriter::kBufferLimit + 4; }));
    EXPECT_TRUE(sink.taken().endsWith("late"));
}

TEST(LAsyncWriterTest, IntoAPipeInOrder)
{
    // A 4000-byte pipe holds all 3000 bytes with no reader, so the writer can finish before the
    // test reads anything.
    LAnonymousPipe pipe(4000);
    LAsyncWriter writer(&pipe);
    ASSERT_TRUE(writer.start());
    writer.setTimeout(10000);
    LString sent = pattern(3000);
    int taken = 0;
    // Each write may take only part, bounded by the room in the buffer. The loop advances by what
    // was accepted and requires every write to take at least one byte.
    while (taken < sent.length()) {
        int n = writer.write(sent.data() + taken, sent.length() - taken);
        ASSERT_GT(n, 0);
        taken += n;
    }
    LString got;
    // Reads until 3000 bytes are in or a read returns nothing.
    while (got.length() < 3000 && pipe.read(got, 3000 - got.length()) > 0) {}
    EXPECT_EQ(got, sent);
}

}  // namespace
}  // namespace corvane
