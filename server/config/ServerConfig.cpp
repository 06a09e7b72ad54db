/*
 * Keeps the server's configuration file as two keyed groups, "com" for the settings and "port" for
 * the listen-port list, and guards that list with portLock_ for each single list operation.
 * transfer builds a fresh item group on each call, and the transfer context decides whether it
 * writes the records out or reads new ones in. The list owns its records: the destructor deletes
 * all of them, and removePort deletes one once it is out of the list.
 */
#include "server/config/ServerConfig.h"

#include "foundation/config/LItemGroup.h"

namespace corvane {

namespace {

using SettingsItem = LObjectItem<Settings>;

// The listen-port list: holds the list lock for the whole transfer; new
// records get the defaults of the platform the configuration was made for.
class PortListItem : public LListItem {
public:
    PortListItem(LPtrArray& ports, LCriticalSection& lock, const WindowsPlatform& platform)
        : ports_(ports), lock_(lock), platform_(platform)
    {
    }
    void transfer(LTransferContext& context) override
    {
        // Held across the whole list transfer, so no append or removal can shift indexes between
        // elementCount and writeElement, or slip in among records being read.
        LLock hold(lock_);
        LListItem::transfer(context);
    }

protected:
    int elementCount() override { return ports_.count(); }
    void writeElement(LTransferContext& context, int index) override
    {
        ports_.get<PortRecord>(index)->transfer(context);
    }
    void readElement(LTransferContext& context) override
    {
        // Each record read from the file starts with the defaults of the configuration's platform
        // before its keys are read.
        PortRecord* record = new PortRecord(platform_);
        record->transfer(context);
        ports_.append(record);
    }

private:
    LPtrArray& ports_;
    LCriticalSection& lock_;
    const WindowsPlatform& platform_;
};

}  // namespace

ServerConfig::ServerConfig(const char* fileName, const WindowsPlatform& platform)
    : LConfigFile(fileName, kIndentLimit), platform_(platform), settings_(platform)
{
}

ServerConfig::~ServerConfig() { ports_.deleteAll<PortRecord>(); }

void ServerConfig::transfer(LTransferContext& context)
{
    LItemGroup group;
    group.add("com", new SettingsItem(&settings_));
    group.add("port", new PortListItem(ports_, portLock_, platform_));
    group.transfer(context);
}

int ServerConfig::portCount()
{
    LLock hold(portLock_);
    return ports_.count();
}

PortRecord* ServerConfig::portAt(int index)
{
    LLock hold(portLock_);
    return index >= 0 && index < ports_.count() ? ports_.get<PortRecord>(index) : nullptr;
}

bool ServerConfig::withPort(uint32_t id, const std::function<void(PortRecord&)>& action)
{
    // kNone never names a record, so the lookup returns false without taking the lock.
    if (id == RecordId::kNone) return false;
    LLock hold(portLock_);
    for (int i = 0; i < ports_.count(); ++i) {
        PortRecord* record = ports_.get<PortRecord>(i);
        if (record->id.value() == id) {
            action(*record);
            return true;
        }
    }
    return false;
}

void ServerConfig::appendPort(PortRecord* record)
{
    LLock hold(portLock_);
    ports_.append(record);
}

bool ServerConfig::removePort(PortRecord* record)
{
    bool removed;
    {
        LLock hold(portLock_);
        removed = ports_.remove(record);
    }
    // The record is freed only after the list lock is released, and only when it was found; a
    // pointer not in the list is left to the caller.
    if (removed) delete record;
    return removed;
}

bool ServerConfig::addDefaultPortIfNone()
{
    LLock hold(portLock_);
    // The emptiness check and the append share one lock hold, so two callers cannot both add a
    // default port.
    if (!ports_.empty()) return false;
    ports_.append(new PortRecord(platform_));
    return true;
}

}  // namespace corvane
