#include "foundation/threads/LThread.h"

#include <process.h>

#include <vector>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/threads/ThreadWake.h"

namespace corvane {

namespace {

constexpr const char* kStartFailed = "Failed to start thread";
constexpr const char* kAbandoned = "thread %lu did not stop and is left running";
constexpr int kBuckets = 100;
constexpr int kDestructorWait = 3000;

struct Registry {
    LPtrArray buckets[kBuckets];
    int count = 0;
    // Handles of self-deleting and abandoned threads whose objects are gone
    // but whose operating-system threads may still be on their way out.
    std::vector<LHandle> departing;
};

// Never destroyed: threads may still end after the library shut-down.
LCriticalSection& registryLock()
{
    static LCriticalSection* lock = new LCriticalSection;
    return *lock;
}

Registry* gRegistry = nullptr;

class MainThreadObject : public LThread {
public:
    MainThreadObject() { useMessages(mainThreadMessages()); }
    void run() override {}
};

Registry& registry()
{
    if (!gRegistry) gRegistry = new Registry;
    return *gRegistry;
}

void registerThread(LThread* thread, DWORD id)
{
    LLock lock(registryLock());
    registry().buckets[id % kBuckets].append(thread);
    ++gRegistry->count;
}

// False when the object was not registered (any more). Matched by id too:
// an abandoned thread's object may have been freed and its address reused
// by a thread registered since.
bool unregisterThread(LThread* thread, DWORD id)
{
    LLock lock(registryLock());
    if (!gRegistry) return false;
    LPtrArray& bucket = gRegistry->buckets[id % kBuckets];
    for (int i = 0; i < bucket.count(); ++i) {
        if (bucket.get<LThread>(i) == thread && thread->threadId() == id) {
            bucket.removeAt(i);
            --gRegistry->count;
            return true;
        }
    }
    return false;
}

bool hasEnded(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

// Takes the handle of a self-deleting thread on its way out; closes those
// of threads that have gone meanwhile, so that the list stays short.
void addDeparting(HANDLE thread)
{
    LLock lock(registryLock());
    std::vector<LHandle>& departing = registry().departing;
    for (size_t i = departing.size(); i-- > 0;) {
        if (hasEnded(departing[i])) departing.erase(departing.begin() + static_cast<std::ptrdiff_t>(i));
    }
    departing.emplace_back(thread);
}

}  // namespace

struct LThread::StartBlock {
    LThread* thread;
    std::shared_ptr<LThreadMessages> messages;
    // Read here, not from the object: once abandoned, the object may be
    // freed while run is still going.
    bool selfDelete;
};

void startThreadRegistry()
{
    LLock lock(registryLock());
    registry();
}

void stopThreadRegistry()
{
    LLock lock(registryLock());
    // Threads still running need it to find their way out.
    if (!gRegistry || gRegistry->count > 0) return;
    delete gRegistry;
    gRegistry = nullptr;
}

bool endSelfDeletingThreads(int milliseconds)
{
    std::vector<LHandle> waitFor;
    {
        LLock lock(registryLock());
        if (!gRegistry) return true;
        // A registered object is alive: a self-deleting thread unregisters
        // before it deletes its object.
        for (int b = 0; b < kBuckets; ++b) {
            const LPtrArray& bucket = gRegistry->buckets[b];
            for (int i = 0; i < bucket.count(); ++i) {
                LThread* thread = bucket.get<LThread>(i);
                if (!thread->selfDelete_ || thread->threadId() == GetCurrentThreadId()) continue;
                thread->stopFlag_ = true;
                thread->wake_.set();
                LHandle copy;
                if (DuplicateHandle(GetCurrentProcess(), thread->thread_, GetCurrentProcess(), copy.receive(),
                                    SYNCHRONIZE, FALSE, 0))
                    waitFor.push_back(std::move(copy));
            }
        }
        for (LHandle& departing : gRegistry->departing) waitFor.push_back(std::move(departing));
        gRegistry->departing.clear();
    }
    DWORD start = GetTickCount();
    bool allEnded = true;
    for (const LHandle& thread : waitFor) {
        DWORD wait = toWaitTime(remainingWaitTime(milliseconds, start));
        if (WaitForSingleObject(thread, wait) != WAIT_OBJECT_0) allEnded = false;
    }
    return allEnded;
}

LThread& mainThread()
{
    static LThread* object = new MainThreadObject;  // lives as long as the process
    return *object;
}

LThread& currentThread()
{
    DWORD id = GetCurrentThreadId();
    {
        LLock lock(registryLock());
        if (gRegistry) {
            const LPtrArray& bucket = gRegistry->buckets[id % kBuckets];
            for (int i = 0; i < bucket.count(); ++i) {
                LThread* thread = bucket.get<LThread>(i);
                if (thread->threadId() == id) return *thread;
            }
        }
    }
    return mainThread();
}

ThreadWake currentThreadWake()
{
    LThread& caller = currentThread();
    return {caller.wakeHandle(), caller.stopRequested()};
}

void stopCurrentThread()
{
    LThread& caller = currentThread();
    if (&caller != &mainThread()) caller.stop(0);
}

int threadCount()
{
    LLock lock(registryLock());
    return gRegistry ? gRegistry->count : 0;
}

LThread::LThread() = default;

LThread::~LThread()
{
    stop(kDestructorWait);
    if (isRunning()) {
        DWORD id = threadId_;
        if (unregisterThread(this, id)) {
            // Abandoned: finding itself unregistered, the thread leaves this
            // object alone when its run returns.
            reportError(kAbandoned, static_cast<unsigned long>(id));
            HANDLE handle;
            {
                LLock lock(lock_);
                running_ = false;
                handle = thread_.detach();
            }
            // The shut-down still gives it its time to end, as it gives a
            // self-deleting thread: it may yet see its stop request.
            if (handle) addDeparting(handle);
        } else {
            // Its run has returned; it is on its way out.
            ended_.waitPlain(-1);
            joinThread(kDestructorWait);
        }
    }
    // The thread's last step happens under the lock: let it leave.
    LLock lock(lock_);
}

bool LThread::isRunning() const
{
    LLock lock(lock_);
    return running_;
}

bool LThread::start(bool selfDelete)
{
    LLock lock(lock_);
    if (running_) return true;
    // The thread of the last start may still be on its way out.
    if (thread_.valid()) {
        WaitForSingleObject(thread_, INFINITE);
        thread_.close();
    }
    selfDelete_ = selfDelete;
    stopFlag_ = false;
    wake_.reset();
    ended_.reset();
    threadId_ = 0;
    StartBlock* block = new StartBlock{this, ownMessages_, selfDelete};
    // Suspended until the handle is stored: a short self-deleting thread
    // could otherwise be gone before start has finished with the object.
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(nullptr, 0, &LThread::entry, block, CREATE_SUSPENDED, &id);
    if (handle == 0) {
        delete block;
        reportError(kStartFailed);
        ended_.set();
        return false;
    }
    thread_.attach(reinterpret_cast<HANDLE>(handle));
    startedId_ = id;
    running_ = true;
    ResumeThread(thread_);
    return true;
}

unsigned __stdcall LThread::entry(void* block)
{
    std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(block));
    LThread* thread = start->thread;
    DWORD id = GetCurrentThreadId();
    thread->threadId_ = id;
    registerThread(thread, id);
    setCurrentThreadMessages(start->messages.get());
    thread->run();
    setCurrentThreadMessages(nullptr);
    // Listed as departing while still registered, so that the shut-down
    // finds a self-deleting thread in one place or the other.
    if (start->selfDelete) {
        HANDLE own = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0))
            addDeparting(own);  // owned by the list from here on
    }
    if (unregisterThread(thread, id)) thread->finish();
    return 0;
}

void LThread::finish()
{
    bool selfDelete;
    {
        LLock lock(lock_);
        running_ = false;
        threadId_ = 0;
        selfDelete = selfDelete_;
        // The last touch of a kept object: its owner may delete it as soon
        // as the lock is free.
        if (!selfDelete) ended_.set();
    }
    if (selfDelete) delete this;
}

bool LThread::joinThread(int milliseconds)
{
    HANDLE thread;
    {
        LLock lock(lock_);
        if (!thread_.valid()) return true;
        if (startedId_ == GetCurrentThreadId()) return false;
        thread = thread_;
    }
    // Only start and the destructor close the handle, and neither runs
    // while the owner waits here.
    return WaitForSingleObject(thread, toWaitTime(milliseconds)) == WAIT_OBJECT_0;
}

void LThread::stop(int milliseconds)
{
    stopFlag_ = true;
    DWORD start = GetTickCount();
    if (isRunning()) {
        // Until the thread has begun, its waits cannot have started either;
        // give it up to a second so that the stop finds it registered.
        for (int i = 0; i < 100 && threadId_ == 0 && isRunning(); ++i) Sleep(10);
        bool waitForEnd;
        {
            LLock lock(lock_);
            if (!running_) {
                waitForEnd = !selfDelete_;
            } else {
                wake_.set();
                waitForEnd = !selfDelete_ && threadId_ != GetCurrentThreadId();
            }
        }
        if (!waitForEnd || milliseconds == 0) return;
        // Not under the lock: the thread takes it on its way out.
        if (ended_.waitPlain(remainingWaitTime(milliseconds, start))) return;
    } else if (selfDelete_ || milliseconds == 0) {
        return;
    }
    joinThread(remainingWaitTime(milliseconds, start));
}

int LThread::killThread()
{
    LLock lock(lock_);
    if (!running_) return 0;
    if (!TerminateThread(thread_, 0)) {
        reportWindowsError("killThread()");
        return 1;
    }
    // The thread never reaches its own clean-up: do it here.
    WaitForSingleObject(thread_, kDestructorWait);
    unregisterThread(this, threadId_);
    running_ = false;
    threadId_ = 0;
    ended_.set();
    return 0;
}

}  // namespace corvane
