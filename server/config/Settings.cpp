/*
 * Builds the global settings with their defaults, names each field's key in the configuration
 * format, and gives locked access to the owned account list. transfer holds the record's lock and
 * describes every field as one item group, which both saving and loading go through; copySettings
 * reuses it to deep-copy one record into another. Column widths come from fixed tables only for
 * lists still empty after loading.
 */
#include "server/config/Settings.h"

#include "foundation/config/LItemGroup.h"
#include "toolkit/graphics/ConfigItems.h"

namespace corvane {

namespace {

constexpr const char* kDefaultCopyright = "Copyright (C) 1998-2001 Brindle Software. All rights reserved.";
constexpr const char* kDefaultUrl = "http://www.brindle-software.example/corvane/";
constexpr const char* kDefaultLogFileName = "Corvd.log";
constexpr int kCopyIndentLimit = 2;
// Windows 2000 (version 5) has no use for the logon check of NT 4.
constexpr int kFirstVersionWithoutNtSecurity = 5;

constexpr int kPortListWidths[] = {55, 58, 112, 181, 112};
constexpr int kConnListWidths[] = {55, 100, 100, 60, 60};
constexpr int kAcctListWidths[] = {86, 181, 123};

using AccountListItem = LRecordListItem<AccountRecord>;

template <size_t N> void fillIfEmpty(LIntArray& list, const int (&widths)[N])
{
    // A list that already has widths, from the file or earlier, is left exactly as it is; only an
    // empty one gets the whole default table.
    if (!list.empty()) return;
    for (int w : widths) list.append(w);
}

}  // namespace

Settings::Settings(const WindowsPlatform& platform)
    : strCopyright(kDefaultCopyright),
      strUrl(kDefaultUrl),
      mainWin(100, 100, 572, 357),
      portWin(26, 48, 534, 180),
      connWin(53, 103, 392, 180),
      acctWin(3, 3, 412, 180),
      logFName(kDefaultLogFileName),
      ntSecurityF(platform.isNt() && platform.majorVersion < kFirstVersionWithoutNtSecurity ? 1 : 0)
{
}

Settings::~Settings() { clearAccounts(); }

void Settings::clearAccounts() { accounts.deleteAll<AccountRecord>(); }

bool Settings::withAccount(uint32_t id, const std::function<void(AccountRecord&)>& action)
{
    // kNone matches no account, so this returns false at once.
    if (id == RecordId::kNone) return false;
    LLock hold(lock);
    // The count and the elements are read under the lock held here, and deleteAccount takes the
    // same lock, so the account cannot be freed while action runs.
    for (int i = 0; i < accountCount(); ++i) {
        AccountRecord* account = accountAt(i);
        if (account && account->id.value() == id) {
            action(*account);
            return true;
        }
    }
    return false;
}

bool Settings::deleteAccount(AccountRecord* account)
{
    LLock hold(lock);
    // Only a pointer found in this list is deleted; any other is left untouched and the call
    // returns false.
    if (!accounts.remove(account)) return false;
    delete account;
    return true;
}

void Settings::fillEmptyColumnWidths()
{
    LLock hold(lock);
    fillIfEmpty(portListWidths, kPortListWidths);
    fillIfEmpty(connListWidths, kConnListWidths);
    fillIfEmpty(acctListWidths, kAcctListWidths);
}

void Settings::transfer(LTransferContext& context)
{
    // Held across the whole transfer so a save or a copy sees every field as of one moment; the
    // group is rebuilt on each call and points straight at the fields.
    LLock hold(lock);
    LItemGroup group;
    group.add("strCopyright", new LStringItem(&strCopyright));
    group.add("strUrl", new LStringItem(&strUrl));
    group.add("mainWin", new LRectItem(&mainWin));
    group.add("portWin", new LRectItem(&portWin));
    group.add("connWin", new LRectItem(&connWin));
    group.add("acctWin", new LRectItem(&acctWin));
    group.add("logFName", new LStringItem(&logFName));
    group.add("logF", new LIntItem(&logF));
    group.add("clearPrevLogF", new LIntItem(&clearPrevLogF));
    group.add("logCommandsF", new LIntItem(&logCommandsF));
    group.add("subnetMask", new LHexItem(&subnetMask));
    group.add("policyLocal", new LIntItem(&policyLocal));
    group.add("policyIntra", new LIntItem(&policyIntra));
    group.add("policyInter", new LIntItem(&policyInter));
    group.add("portListWidths", new LIntListItem(&portListWidths));
    group.add("connListWidths", new LIntListItem(&connListWidths));
    group.add("acctListWidths", new LIntListItem(&acctListWidths));
    // Reading appends each account to this list; copySettings empties it first so a copy does not
    // add to the old accounts.
    group.add("accounts", new AccountListItem(&accounts));
    group.add("configModeChr", new LCharItem(&configModeChr));
    group.add("ntSecurityF", new LIntItem(&ntSecurityF));
    group.transfer(context);
}

void copySettings(Settings& source, Settings& target)
{
    // Copying a record onto itself would clear its accounts and widths before reading them back,
    // so it does nothing.
    if (&source == &target) return;
    // Reading appends list elements; a copy must not.
    {
        // Cleared under the target's own lock, so code editing the target meanwhile never sees
        // half-cleared lists.
        LLock hold(target.lock);
        target.clearAccounts();
        target.portListWidths.clear();
        target.connListWidths.clear();
        target.acctListWidths.clear();
    }
    copyByTransfer(source, target, kCopyIndentLimit);
}

}  // namespace corvane
