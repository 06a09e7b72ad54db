// AccountRecord: one user of the server's own account list.
#pragma once

#include "foundation/core/LObject.h"
#include "foundation/text/LString.h"
#include "server/config/RecordId.h"

namespace corvane {

class AccountRecord : public LObject {
public:
    // Keys in file order: name, password, adminF, homeDir, initCmd.
    void transfer(LTransferContext& context) override;

    LString name;
    // Empty: no password. Otherwise passwordDigest of the password.
    LString password;
    int adminF = 0;
    LString homeDir;
    LString initCmd;
    // Never written to the file; see RecordId.
    RecordId id;
};

}  // namespace corvane
