// A critical section, its scoped lock and its scoped release.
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

// Holds the section for its scope; a null section is no lock at all, for
// callers whose lock is optional.
class LLock {
public:
    explicit LLock(LCriticalSection& section) : section_(&section) { section_->enter(); }
    explicit LLock(LCriticalSection* section) : section_(section)
    {
        if (section_) section_->enter();
    }
    ~LLock()
    {
        if (section_) section_->leave();
    }
    LLock(const LLock&) = delete;
    LLock& operator=(const LLock&) = delete;

private:
    LCriticalSection* section_;
};

// Inside a scope that holds the section: lets it go for its own scope and
// takes it again at the end, so that others get a turn (a null section: no
// lock to let go).
class LUnlock {
public:
    explicit LUnlock(LCriticalSection& section) : section_(&section) { section_->leave(); }
    explicit LUnlock(LCriticalSection* section) : section_(section)
    {
        if (section_) section_->leave();
    }
    ~LUnlock()
    {
        if (section_) section_->enter();
    }
    LUnlock(const LUnlock&) = delete;
    LUnlock& operator=(const LUnlock&) = delete;

private:
    LCriticalSection* section_;
};

}  // namespace corvane
