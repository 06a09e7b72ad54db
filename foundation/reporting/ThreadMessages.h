// Each thread's last error texts.
//
// A connection thread shows its own user the errors of its own last
// operation, so errors are collected per thread: every library thread owns an
// LThreadMessages and installs it for itself; threads the library did not
// start share the main thread's list.
#pragma once

#include "foundation/core/LCriticalSection.h"
#include "foundation/text/LPtrArray.h"
#include "foundation/streams/LStream.h"

namespace corvane {

// Locked: the main thread's list is shared by every thread the library did
// not start (a service's dispatcher, a console control handler).
class LThreadMessages {
public:
    static constexpr int kLimit = 10;
    LThreadMessages() = default;
    LThreadMessages(const LThreadMessages&) = delete;
    LThreadMessages& operator=(const LThreadMessages&) = delete;

    // With the list full, the most recent text is replaced.
    void add(const char* text, int n);
    int count() const;
    // Valid until the list changes: for a thread's own list. Use join for
    // the shared one.
    const char* at(int i) const;
    void clear();
    // Appends each text and "\n"; clears the list unless keep.
    void join(LString& destination, bool keep);

private:
    mutable LCriticalSection lock_;
    LStringList texts_;
};

// The list of the calling thread.
LThreadMessages& currentThreadMessages();
LThreadMessages& mainThreadMessages();
// Installs list as the calling thread's own (null: back to the shared one).
void setCurrentThreadMessages(LThreadMessages* list);

// LMessageCollector: attached to errorChannel; files every report under the
// thread that made it.
class LMessageCollector : public LStream {
public:
    int write(const void* bytes, int count = -1) override;
    bool isOpen() override { return true; }
    using LStream::write;
};

int threadMessageCount();
const char* threadMessage(int index);
void clearThreadMessages(LThreadMessages* list = nullptr);
// Appends each collected text and "\n"; clears the list unless keep.
// flushThreadMessages (ReportChannels.h) writes them to a channel.
void joinThreadMessages(LString& destination, bool keep = false);

}  // namespace corvane
