/*
 * Binds each account field to a named item, so one group serves both reading and writing the
 * configuration file; id stays out of it.
 */
#include "server/config/AccountRecord.h"

#include "foundation/config/LItemGroup.h"

namespace corvane {

void AccountRecord::transfer(LTransferContext& context)
{
    LItemGroup group;
    group.add("name", new LStringItem(&name));
    group.add("password", new LStringItem(&password));
    group.add("adminF", new LIntItem(&adminF));
    group.add("homeDir", new LStringItem(&homeDir));
    group.add("initCmd", new LStringItem(&initCmd));
    group.transfer(context);
}

}  // namespace corvane
