// LItemGroup: the keyed members of one record, written in the order they
// were added and read back in any order.
//
// A record's transfer routine builds a group on its stack, adds one item per
// field, bound to the field, and transfers the group.
#pragma once

#include "foundation/config/LInterfaceT.h"

namespace corvane {

class LItemGroup : public LObject {
public:
    LItemGroup() = default;
    ~LItemGroup() override;
    LItemGroup(const LItemGroup&) = delete;
    LItemGroup& operator=(const LItemGroup&) = delete;

    // Takes ownership of item; a null item is not added.
    void add(const char* key, LInterfaceT* item);
    void transfer(LTransferContext& context) override;
    int count() const { return items_.count(); }

private:
    int find(const LString& key);

    LStringList keys_;
    LPtrArray items_;
    int lastMatched_ = -1;
};

}  // namespace corvane
