/*
 * Keeps each thread's recent report texts. A thread-local pointer selects the calling thread's
 * LThreadMessages and falls back to one never-freed shared list. LMessageCollector adds every
 * write on the error channel to that list, and each list guards its texts with its own lock.
 */
#include "foundation/reporting/ThreadMessages.h"

#include <cstring>

namespace corvane {

namespace {
thread_local LThreadMessages* tCurrent = nullptr;
}

void LThreadMessages::add(const char* text, int n)
{
    LLock hold(lock_);
    // At ten entries the newest is removed, so the first nine are kept and an eleventh text takes
    // the tenth place.
    if (texts_.count() >= kLimit) texts_.removeAt(texts_.count() - 1);
    texts_.append(text, n);
}

int LThreadMessages::count() const
{
    LLock hold(lock_);
    return texts_.count();
}

const char* LThreadMessages::at(int i) const
{
    LLock hold(lock_);
    // The returned pointer points into the list and is read after the lock is released.
    return i >= 0 && i < texts_.count() ? texts_.at(i).c_str() : nullptr;
}

void LThreadMessages::clear()
{
    LLock hold(lock_);
    texts_.clear();
}

void LThreadMessages::join(LString& destination, bool keep)
{
    LLock hold(lock_);
    for (int i = 0; i < texts_.count(); ++i) {
        destination.append(texts_.at(i));
        destination.append("\n");
    }
    if (!keep) texts_.clear();
}

LThreadMessages& mainThreadMessages()
{
    static LThreadMessages* list = new LThreadMessages;  // lives as long as the process
    return *list;
}

LThreadMessages& currentThreadMessages() { return tCurrent ? *tCurrent : mainThreadMessages(); }

void setCurrentThreadMessages(LThreadMessages* list) { tCurrent = list; }

int LMessageCollector::write(const void* bytes, int count)
{
    if (!bytes) return 0;
    // A negative count measures the text up to its terminator.
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    currentThreadMessages().add(static_cast<const char*>(bytes), count);
    return count;
}

int threadMessageCount() { return currentThreadMessages().count(); }

const char* threadMessage(int index) { return currentThreadMessages().at(index); }

void clearThreadMessages(LThreadMessages* list) { (list ? *list : currentThreadMessages()).clear(); }

void joinThreadMessages(LString& destination, bool keep) { currentThreadMessages().join(destination, keep); }

}  // namespace corvane
