// Settings: the server's global settings (windows, log, access policy,
// accounts), kept under the key "com" of the configuration.
//
// The record has its own lock; its transfer holds it, so a copy or a save
// never sees a half-edited record. Code that edits fields while the server
// runs takes the lock too.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/core/LCriticalSection.h"
#include "foundation/text/LIntArray.h"
#include "foundation/text/LPtrArray.h"
#include "foundation/core/WindowsPlatform.h"
#include "toolkit/windows/LWindowPlacement.h"
#include "server/config/AccountRecord.h"

namespace corvane {

enum AccessPolicy { kPolicyForbidden = 0, kPolicyLogin = 1, kPolicyAllowed = 2 };

class Settings : public LObject {
public:
    explicit Settings(const WindowsPlatform& platform = WindowsPlatform::current());
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void transfer(LTransferContext& context) override;
    // The column widths the list windows start with, for each list that
    // has none.
    void fillEmptyColumnWidths();
    // Deletes the accounts.
    void clearAccounts();
    // Removes the account (matched by identity) from the list and deletes
    // it, under the lock; false when it is not in the list.
    bool deleteAccount(AccountRecord* account);
    int accountCount() const { return accounts.count(); }
    AccountRecord* accountAt(int i) const { return accounts.get<AccountRecord>(i); }
    // Runs action on the account with that identity under the lock, so
    // that it cannot be deleted meanwhile. False when there is none (any
    // more).
    bool withAccount(uint32_t id, const std::function<void(AccountRecord&)>& action);

    LCriticalSection lock;
    LString strCopyright;
    LString strUrl;
    LWindowPlacement mainWin;
    LWindowPlacement portWin;
    LWindowPlacement connWin;
    LWindowPlacement acctWin;
    int logF = 1;
    int clearPrevLogF = 1;
    int logCommandsF = 0;
    LString logFName;
    uint32_t subnetMask = 0xFFFFFF00;
    int policyLocal = kPolicyAllowed;
    int policyIntra = kPolicyLogin;
    int policyInter = kPolicyForbidden;
    LIntArray portListWidths;
    LIntArray connListWidths;
    LIntArray acctListWidths;
    LPtrArray accounts;  // owned AccountRecord
    int configModeChr = '!';
    int ntSecurityF = 0;
};

// A deep copy through the configuration format: target ends up with exactly
// the keys and values of source (its own accounts and column widths are
// replaced, not added to).
void copySettings(Settings& source, Settings& target);

}  // namespace corvane
