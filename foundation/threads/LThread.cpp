#include "foundation/threads/LThread.h"

#include <process.h>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kStartFailed = "Failed to start thread";
constexpr int kBuckets = 100;
constexpr int kDestructorWait = 3000;

struct Registry {
    LPtrArray buckets[kBuckets];
    int count = 0;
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

void registerThread(LThread* thread, DWORD id)
{
    LLock lock(registryLock());
    if (!gRegistry) gRegistry = new Registry;
    gRegistry->buckets[id % kBuckets].append(thread);
    ++gRegistry->count;
}

// False when the object was not registered (any more).
bool unregisterThread(LThread* thread, DWORD id)
{
    LLock lock(registryLock());
    if (!gRegistry || !gRegistry->buckets[id % kBuckets].remove(thread)) return false;
    --gRegistry->count;
    return true;
}

}  // namespace

void startThreadRegistry()
{
    LLock lock(registryLock());
    if (!gRegistry) gRegistry = new Registry;
}

void stopThreadRegistry()
{
    LLock lock(registryLock());
    // Threads still running need it to find their way out.
    if (gRegistry && gRegistry->count > 0) return;
    delete gRegistry;
    gRegistry = nullptr;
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

int threadCount()
{
    LLock lock(registryLock());
    return gRegistry ? gRegistry->count : 0;
}

LThread::LThread() = default;

LThread::~LThread()
{
    if (isRunning()) {
        stop(kDestructorWait);
        if (isRunning()) {
            if (unregisterThread(this, threadId_)) {
                // Abandoned: finding itself unregistered, the thread leaves
                // this object alone when its run returns.
                LLock lock(lock_);
                CloseHandle(thread_);
                thread_ = nullptr;
            } else {
                // Its run has returned; it is on its way out.
                ended_.waitPlain(-1);
            }
        }
    }
    // The thread's last step happens under the lock: let it leave.
    LLock lock(lock_);
}

bool LThread::isRunning() const
{
    LLock lock(lock_);
    return thread_ != nullptr;
}

bool LThread::start(bool selfDelete)
{
    LLock lock(lock_);
    if (thread_) return true;
    selfDelete_ = selfDelete;
    stopFlag_ = false;
    wake_.reset();
    ended_.reset();
    threadId_ = 0;
    // Suspended until the handle is stored: a short self-deleting thread
    // could otherwise be gone before start has finished with the object.
    uintptr_t handle = _beginthreadex(nullptr, 0, &LThread::entry, this, CREATE_SUSPENDED, nullptr);
    if (handle == 0) {
        reportError(kStartFailed);
        ended_.set();
        return false;
    }
    thread_ = reinterpret_cast<HANDLE>(handle);
    ResumeThread(thread_);
    return true;
}

unsigned __stdcall LThread::entry(void* self)
{
    LThread* thread = static_cast<LThread*>(self);
    DWORD id = GetCurrentThreadId();
    thread->threadId_ = id;
    registerThread(thread, id);
    setCurrentThreadMessages(thread->messages_);
    thread->run();
    setCurrentThreadMessages(nullptr);
    if (unregisterThread(thread, id)) thread->finish();
    return 0;
}

void LThread::finish()
{
    bool selfDelete;
    {
        LLock lock(lock_);
        CloseHandle(thread_);
        thread_ = nullptr;
        threadId_ = 0;
        selfDelete = selfDelete_;
        // The last touch of a kept object: its owner may delete it as soon
        // as the lock is free.
        if (!selfDelete) ended_.set();
    }
    if (selfDelete) delete this;
}

void LThread::stop(int milliseconds)
{
    stopFlag_ = true;
    if (!isRunning()) return;
    // Until the thread has begun, its waits cannot have started either; give
    // it up to a second so that the stop finds it registered.
    for (int i = 0; i < 100 && threadId_ == 0 && isRunning(); ++i) Sleep(10);
    bool waitForEnd;
    {
        LLock lock(lock_);
        if (!thread_) return;
        wake_.set();
        waitForEnd = !selfDelete_ && threadId_ != GetCurrentThreadId();
    }
    // Not under the lock: the thread takes it on its way out.
    if (waitForEnd && milliseconds != 0) ended_.waitPlain(milliseconds);
}

int LThread::killThread()
{
    LLock lock(lock_);
    if (!thread_) return 0;
    if (!TerminateThread(thread_, 0)) {
        reportWindowsError("killThread()");
        return 1;
    }
    // The thread never reaches its own clean-up: do it here.
    WaitForSingleObject(thread_, kDestructorWait);
    unregisterThread(this, threadId_);
    CloseHandle(thread_);
    thread_ = nullptr;
    threadId_ = 0;
    ended_.set();
    return 0;
}

}  // namespace corvane
