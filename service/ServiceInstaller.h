// Registering the service program with this machine's service control
// manager, and removing it again: the server's menu commands "NT サービスと
// してインストール" and "NT サービスからアンインストール". Both run on the
// GUI thread and tell the operator the outcome in a message box.
#pragma once

namespace corvane {

// Registers "CorvdService.exe" from the current directory (the server's
// folder) as the demand-started service "CorvdService". The running server
// is not touched: the service's own server would find it holding the lock.
void installService();

// Stops the service when it runs (its server closes through its window)
// and deletes it.
void removeService();

}  // namespace corvane
