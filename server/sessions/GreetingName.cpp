#include "server/sessions/GreetingName.h"

#include "foundation/reporting/ThreadMessages.h"

namespace corvane {

namespace {
constexpr const char* kUnknownUser = "(unknown)";
}  // namespace

LString greetingName(bool underToken, const LString& loginName, UserNameLookup lookup)
{
    if (underToken) return loginName;
    LString name;
    lookup(name);
    // The lookup's report reached the log as it was made; kept among the
    // thread's texts it would count as a failure of the session.
    clearThreadMessages();
    if (name.empty()) name = kUnknownUser;
    return name;
}

}  // namespace corvane
