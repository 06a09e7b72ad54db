// A critical section and its scoped lock.
#pragma once

#include <windows.h>

namespace corvane {

class LCriticalSection {
public:
    LCriticalSection() { InitializeCriticalSection(&section_); }
    ~LCriticalSection() { DeleteCriticalSection(&section_); }
    LCriticalSection(const LCriticalSection&) = delete;
    LCriticalSection& operator=(const LCriticalSection&) = delete;

    void enter() { EnterCriticalSection(&section_); }
    void leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class LLock {
public:
    explicit LLock(LCriticalSection& section) : section_(section) { section_.enter(); }
    ~LLock() { section_.leave(); }
    LLock(const LLock&) = delete;
    LLock& operator=(const LLock&) = delete;

private:
    LCriticalSection& section_;
};

}  // namespace corvane
