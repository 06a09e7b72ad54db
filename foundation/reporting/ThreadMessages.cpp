#include "foundation/reporting/ThreadMessages.h"

#include <cstring>

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {
thread_local LThreadMessages* tCurrent = nullptr;
}

void LThreadMessages::add(const char* text, int n)
{
    if (texts_.count() >= kLimit) texts_.removeAt(texts_.count() - 1);
    texts_.append(text, n);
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
    if (count < 0) count = static_cast<int>(std::strlen(static_cast<const char*>(bytes)));
    currentThreadMessages().add(static_cast<const char*>(bytes), count);
    return count;
}

int threadMessageCount() { return currentThreadMessages().count(); }

const char* threadMessage(int index) { return currentThreadMessages().at(index); }

void clearThreadMessages(LThreadMessages* list) { (list ? *list : currentThreadMessages()).clear(); }

void joinThreadMessages(LString& destination, bool keep)
{
    LThreadMessages& list = currentThreadMessages();
    if (list.count() == 0) return;
    for (int i = 0; i < list.count(); ++i) {
        destination.append(list.at(i));
        destination.append("\n");
    }
    if (!keep) list.clear();
}

void flushThreadMessages(bool keep)
{
    LString text;
    joinThreadMessages(text, keep);
    if (!text.empty()) printNotice("%s", text.c_str());
}

void flushThreadMessagesToMessages(bool keep)
{
    LString text;
    joinThreadMessages(text, keep);
    if (!text.empty()) printMessage("%s", text.c_str());
}

}  // namespace corvane
