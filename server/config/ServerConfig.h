// ServerConfig: everything the server keeps between runs, in one file
// ("Corvd.cfg"): the global settings under "com" and the listen-port
// records under "port".
//
// The port list has its own lock, taken alone and only for one list
// operation; a transfer of the list holds it and then each record's lock in
// turn. Nothing here calls into a window.
#pragma once

#include <functional>
#include <memory>

#include "foundation/config/LConfigFile.h"
#include "server/config/PortRecord.h"
#include "server/config/Settings.h"

namespace corvane {

class ServerConfig : public LConfigFile, public std::enable_shared_from_this<ServerConfig> {
public:
    static constexpr const char* kDefaultFileName = "Corvd.cfg";
    static constexpr int kIndentLimit = 4;

    explicit ServerConfig(const char* fileName = kDefaultFileName,
                          const WindowsPlatform& platform = WindowsPlatform::current());
    ~ServerConfig() override;

    void transfer(LTransferContext& context) override;

    Settings& settings() { return settings_; }
    const WindowsPlatform& platform() const { return platform_; }

    // The listen-port records. The list owns them; each call takes the
    // list lock for itself.
    LCriticalSection& portLock() { return portLock_; }
    int portCount();
    // Null when out of range.
    PortRecord* portAt(int index);
    void appendPort(PortRecord* record);
    // Runs action on the record with that identity (RecordId) under the
    // list lock, so that it cannot be removed meanwhile; the action takes
    // the record's own lock if it needs it. False when it is gone.
    bool withPort(uint32_t id, const std::function<void(PortRecord&)>& action);
    // Removes the record (matched by identity) and destroys it; false when
    // it is not in the list.
    bool removePort(PortRecord* record);
    // A server always listens somewhere: one port with every default when
    // the file named none. True when one was added.
    bool addDefaultPortIfNone();

private:
    WindowsPlatform platform_;
    Settings settings_;
    LCriticalSection portLock_;
    LPtrArray ports_;  // owned PortRecord
};

}  // namespace corvane
