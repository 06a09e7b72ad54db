// Each thread's last error texts.
//
// A connection thread shows its own user the errors of its own last
// operation, so errors are collected per thread: every library thread owns an
// LThreadMessages and installs it for itself; threads the library did not
// start share the main thread's list.
#pragma once

#include "foundation/text/LPtrArray.h"
#include "foundation/streams/LStream.h"

namespace corvane {

class LThreadMessages {
public:
    static constexpr int kLimit = 10;
    LThreadMessages() = default;
    LThreadMessages(const LThreadMessages&) = delete;
    LThreadMessages& operator=(const LThreadMessages&) = delete;

    // With the list full, the most recent text is replaced.
    void add(const char* text, int n);
    int count() const { return texts_.count(); }
    const char* at(int i) const { return i >= 0 && i < texts_.count() ? texts_.at(i).c_str() : nullptr; }
    void clear() { texts_.clear(); }

private:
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
void joinThreadMessages(LString& destination, bool keep = false);
// Joins as above and writes the result to noticeChannel (or messageChannel).
void flushThreadMessages(bool keep = false);
void flushThreadMessagesToMessages(bool keep = false);

}  // namespace corvane
