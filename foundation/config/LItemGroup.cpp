#include "foundation/config/LItemGroup.h"

namespace corvane {

LItemGroup::~LItemGroup() { items_.deleteAll<LInterfaceT>(); }

void LItemGroup::add(const char* key, LInterfaceT* item)
{
    if (!item) return;
    keys_.append(key);
    items_.append(item);
}

// Text written by us lists the members in our order, so the search starts
// after the member matched last and normally hits at once.
int LItemGroup::find(const LString& key)
{
    int n = keys_.count();
    for (int k = 0; k < n; ++k) {
        int i = (lastMatched_ + 1 + k) % n;
        if (keys_.at(i) == key) return i;
    }
    return -1;
}

void LItemGroup::transfer(LTransferContext& context)
{
    if (context.writing) {
        context.begin();
        for (int i = 0; i < items_.count(); ++i) {
            LInterfaceT* item = items_.get<LInterfaceT>(i);
            if (item->isEmpty()) continue;
            context.key(keys_.at(i).c_str(), true);
            item->transfer(context);
        }
        context.end(true);
        return;
    }
    context.begin();
    if (context.failed()) return;
    LString key;
    while (context.nextMember(key)) {
        int i = find(key);
        if (i < 0) {
            context.skipValue();
            continue;
        }
        items_.get<LInterfaceT>(i)->transfer(context);
        lastMatched_ = i;
    }
    context.end(true);
}

}  // namespace corvane
