#include "foundation/threads/LThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "foundation/core/LHandle.h"
#include "foundation/reporting/ErrorReporter.h"
#include "tests/support/CapturedErrors.h"
#include "tests/support/Deadline.h"
#include "tests/support/FunctionThread.h"

namespace corvane {
namespace {

using testing::FunctionThread;
using testing::waitUntil;

constexpr int kGenerous = 10000;

class LThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetReporter();
        baseline_ = threadCount();
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil([&] { return threadCount() == baseline_; })) << "a library thread was left behind";
    }

    int baseline_ = 0;
};

// The body most threads run: wait, pass, until asked to stop.
void waitLoop(FunctionThread& self, LEvent& event, std::atomic<int>* passes = nullptr)
{
    while (!self.stopRequested()) {
        event.wait(-1);
        if (passes) ++*passes;
    }
}

// The operating-system thread of a thread the test is about to abandon, to
// see that, once released, it gets out on its own: the object that would
// have waited for it is gone.
LHandle openThread(const LThread& thread) { return LHandle(OpenThread(SYNCHRONIZE, FALSE, thread.threadId())); }

TEST_F(LThreadTest, StopEndsAnInfiniteWaitAtOnce)
{
    LEvent never;
    std::atomic<bool> waiting{false};
    std::atomic<bool> returned{false};
    FunctionThread thread([&](FunctionThread&) {
        waiting = true;
        never.wait(-1);
        returned = true;
    });
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return waiting.load(); }));
    thread.stop(kGenerous);
    EXPECT_TRUE(returned);
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(LThreadTest, StopRightAfterStartStillStopsTheThread)
{
    LEvent never;
    for (int i = 0; i < 5; ++i) {
        FunctionThread thread([&](FunctionThread& self) { waitLoop(self, never); });
        ASSERT_TRUE(thread.start());
        thread.stop(kGenerous);
        EXPECT_FALSE(thread.isRunning());
    }
}

TEST_F(LThreadTest, WaitsAfterTheStopRequestEndAtOnceToo)
{
    // The wake event releases one wait; the clean-up path of a stopping
    // thread may wait again and must not hang there.
    LEvent never;
    std::atomic<int> waitsDone{0};
    FunctionThread thread([&](FunctionThread&) {
        for (int i = 0; i < 3; ++i) {
            never.wait(-1);
            ++waitsDone;
        }
    });
    ASSERT_TRUE(thread.start());
    thread.stop(kGenerous);
    EXPECT_EQ(3, waitsDone);
}

TEST_F(LThreadTest, WakeEndsOneWaitWithoutStopping)
{
    LEvent never;
    std::atomic<int> passes{0};
    FunctionThread thread([&](FunctionThread& self) { waitLoop(self, never, &passes); });
    ASSERT_TRUE(thread.start());
    thread.wake();
    ASSERT_TRUE(waitUntil([&] { return passes == 1; }));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_FALSE(thread.stopRequested());
}

TEST_F(LThreadTest, EventWaitTimesOutAndSeesASetEvent)
{
    LEvent event;
    EXPECT_TRUE(event.wait(0));
    EXPECT_TRUE(event.wait(20));
    event.set();
    EXPECT_FALSE(event.wait(kGenerous));
    // Auto-reset: one set, one wait.
    EXPECT_TRUE(event.waitPlain(0));
}

TEST_F(LThreadTest, ThreadIsRegisteredWhileItRuns)
{
    LEvent never;
    std::atomic<LThread*> seen{nullptr};
    FunctionThread thread([&](FunctionThread& self) {
        seen = &currentThread();
        waitLoop(self, never);
    });
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return seen.load() != nullptr; }));
    EXPECT_EQ(&thread, seen.load());
    EXPECT_EQ(baseline_ + 1, threadCount());
    EXPECT_NE(0u, thread.threadId());
    thread.stop(kGenerous);
    EXPECT_EQ(baseline_, threadCount());
    EXPECT_EQ(0u, thread.threadId());
}

TEST_F(LThreadTest, AForeignThreadIsTheMainThreadObject)
{
    EXPECT_EQ(&mainThread(), &currentThread());
    EXPECT_FALSE(mainThread().isRunning());
}

TEST_F(LThreadTest, SelfDeletingThreadDeletesItsObject)
{
    static std::atomic<bool> deleted;
    deleted = false;
    struct Short : LThread {
        ~Short() override { deleted = true; }
        void run() override {}
    };
    Short* thread = new Short;
    ASSERT_TRUE(thread->start(true));
    EXPECT_TRUE(waitUntil([] { return deleted.load(); }));
}

TEST_F(LThreadTest, StoppedThreadCanBeStartedAgain)
{
    LEvent never;
    std::atomic<int> runs{0};
    FunctionThread thread([&](FunctionThread& self) {
        ++runs;
        waitLoop(self, never);
    });
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(thread.start());
        ASSERT_TRUE(waitUntil([&] { return runs == i; }));
        // Still running: the stop of the first run is forgotten.
        EXPECT_TRUE(thread.isRunning());
        thread.stop(kGenerous);
        EXPECT_FALSE(thread.isRunning());
    }
}

TEST_F(LThreadTest, EndedEventIsSetWhenRunReturns)
{
    FunctionThread thread([](FunctionThread&) {});
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.endedEvent().waitPlain(kGenerous));
    EXPECT_TRUE(waitUntil([&] { return !thread.isRunning(); }));
}

TEST_F(LThreadTest, KillThreadEndsTheObjectsThreadNotTheCaller)
{
    std::atomic<bool> spinning{false};
    FunctionThread thread([&](FunctionThread&) {
        spinning = true;
        for (;;) Sleep(1);  // deaf to stop
    });
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return spinning.load(); }));
    EXPECT_EQ(0, thread.killThread());
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(baseline_, threadCount());
    EXPECT_EQ(0, thread.killThread());  // nothing left to kill
}

TEST_F(LThreadTest, DestructorGivesUpOnAThreadThatIgnoresStop)
{
    // The thread is abandoned after three seconds; when it finally returns
    // from run it must not touch the deleted object.
    static std::atomic<bool> running;
    static std::atomic<bool> release;
    static std::atomic<bool> returned;
    running = false;
    release = false;
    returned = false;
    struct Deaf : LThread {
        void run() override
        {
            running = true;
            while (!release) Sleep(5);
            returned = true;
        }
    };
    Deaf* thread = new Deaf;
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(waitUntil([] { return running.load(); }));
    LHandle os = openThread(*thread);
    ASSERT_TRUE(os.valid());
    DWORD start = GetTickCount();
    delete thread;
    EXPECT_LT(GetTickCount() - start, static_cast<DWORD>(kGenerous));
    EXPECT_EQ(baseline_, threadCount());
    release = true;
    EXPECT_TRUE(waitUntil([] { return returned.load(); }));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(os, kGenerous)) << "the abandoned thread never ended";
}

// A thread that asks for it takes 300 ms on its exit path, after its run
// has returned: the loader calls this on every thread that ends. Plain
// Win32 TLS, as the runtime's destructors of thread_local objects are not
// dependable on a thread's way out under Wine.
DWORD gSlowExitSlot = TlsAlloc();

void NTAPI slowExit(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_DETACH || gSlowExitSlot == TLS_OUT_OF_INDEXES) return;
    auto* gone = static_cast<std::atomic<bool>*>(TlsGetValue(gSlowExitSlot));
    if (!gone) return;
    Sleep(300);
    *gone = true;
}

extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK corvaneSlowExit = slowExit;

void exitSlowly(std::atomic<bool>* gone) { TlsSetValue(gSlowExitSlot, gone); }

TEST_F(LThreadTest, StopWaitsForTheThreadNotOnlyForItsRun)
{
    std::atomic<bool> gone{false};
    FunctionThread thread([&](FunctionThread& self) {
        exitSlowly(&gone);
        LEvent never;
        waitLoop(self, never);
    });
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(waitUntil([&] { return thread.threadId() != 0; }));
    thread.stop(-1);
    EXPECT_TRUE(gone) << "stop returned while the thread still ran";
}

TEST_F(LThreadTest, TheShutDownEndsSelfDeletingThreads)
{
    static std::atomic<bool> deleted;
    static std::atomic<bool> gone;
    deleted = false;
    gone = false;
    struct Waiting : LThread {
        ~Waiting() override { deleted = true; }
        void run() override
        {
            exitSlowly(&gone);
            LEvent never;
            while (!stopRequested()) never.wait(-1);
        }
    };
    Waiting* thread = new Waiting;
    ASSERT_TRUE(thread->start(true));
    ASSERT_TRUE(waitUntil([&] { return threadCount() == baseline_ + 1; }));
    EXPECT_TRUE(endSelfDeletingThreads(kGenerous));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(gone) << "the shut-down went on while the thread still ran";
}

TEST_F(LThreadTest, AnAbandonedThreadNeverReportsIntoItsFreedObject)
{
    // The freed object is overwritten, as a reused block would be: a thread
    // that still filed its reports there would crash or corrupt the heap.
    static std::atomic<bool> running;
    static std::atomic<bool> release;
    static std::atomic<bool> reported;
    running = false;
    release = false;
    reported = false;
    struct Deaf : LThread {
        static void* operator new(std::size_t size) { return ::operator new(size); }
        static void operator delete(void* object, std::size_t size)
        {
            std::memset(object, 0xDD, size);
            ::operator delete(object);
        }
        void run() override
        {
            running = true;
            while (!release) Sleep(5);
            reportError("still here after my object has gone");
            reported = true;
        }
    };
    testing::CapturedErrors errors;
    Deaf* thread = new Deaf;
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(waitUntil([] { return running.load(); }));
    LHandle os = openThread(*thread);
    ASSERT_TRUE(os.valid());
    delete thread;
    EXPECT_TRUE(errors.contains("did not stop")) << errors.text();
    release = true;
    EXPECT_TRUE(waitUntil([] { return reported.load(); }));
    EXPECT_TRUE(waitUntil([&] { return errors.contains("still here"); }));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(os, kGenerous)) << "the abandoned thread never ended";
}

TEST_F(LThreadTest, AFailedWaitStopsTheLibraryThreadInsteadOfSpinning)
{
    // A file mapping cannot be waited on: every wait that includes it fails
    // at once, as a wait on a handle that has gone would.
    LHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr));
    ASSERT_TRUE(mapping.valid());
    std::atomic<int> passes{0};
    FunctionThread thread([&](FunctionThread& self) {
        LEventSet set;
        set.add(mapping);
        set.add(self.wakeHandle());
        while (!self.stopRequested()) {
            set.wait(-1);
            ++passes;
        }
    });
    testing::CapturedErrors errors;
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(waitUntil([&] { return !thread.isRunning(); })) << passes << " passes";
    EXPECT_EQ(1, passes.load());
    EXPECT_EQ(1, thread.messages().count());
    EXPECT_TRUE(errors.contains("WaitForSingleObject()"));
    // Nor does a failed wait ever count as a signal.
    LEventSet set;
    set.add(mapping);
    EXPECT_TRUE(set.wait(0));
}

TEST_F(LThreadTest, EachThreadCollectsItsOwnErrors)
{
    constexpr const char* kText = "only on the worker";
    FunctionThread thread([&](FunctionThread&) { reportError("%s", kText); });
    clearThreadMessages();
    ASSERT_TRUE(thread.start());
    thread.stop(kGenerous);
    ASSERT_EQ(1, thread.messages().count());
    EXPECT_NE(nullptr, std::strstr(thread.messages().at(0), kText));
    EXPECT_EQ(0, threadMessageCount());
}

TEST(LEventSetTest, RefusesMoreEventsThanOneWaitCanTakeAndSaysSo)
{
    testing::CapturedErrors errors;
    LEvent events[MAXIMUM_WAIT_OBJECTS + 1];
    LEventSet set;
    for (int i = 0; i < MAXIMUM_WAIT_OBJECTS; ++i) ASSERT_TRUE(set.add(events[i]));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(set.add(events[MAXIMUM_WAIT_OBJECTS]));
    EXPECT_EQ(MAXIMUM_WAIT_OBJECTS, set.count());
    EXPECT_FALSE(errors.empty());
}

TEST(LEventSetTest, WaitsForAnyOrAll)
{
    LEvent a, b;
    LEventSet set;
    set.add(a);
    set.add(b);
    EXPECT_TRUE(set.wait(0));
    b.set();
    EXPECT_FALSE(set.wait(0));  // any: b
    a.set();
    EXPECT_TRUE(set.wait(0, true));  // all: b was used up
    b.set();
    EXPECT_FALSE(set.wait(0, true));
    set.remove(a);
    EXPECT_EQ(1, set.count());
    a.set();
    EXPECT_TRUE(set.wait(0));  // a is no longer waited on
}

}  // namespace
}  // namespace corvane
