// RecordId: a record's identity for the length of one run.
//
// A session holds on to the live records it came from (its port's record,
// the account its client logged in to) for as long as it runs, and the
// operator may delete either meanwhile. So a session keeps the identity,
// never the pointer, and looks the record up again under the list's lock
// whenever it needs it; a record that is gone is then simply not found.
// A copy is a new record and gets an identity of its own; copying values
// into an existing record (copyPortRecord) keeps the target's.
#pragma once

#include <cstdint>

namespace corvane {

class RecordId {
public:
    // 0 is never an identity: it stands for "no record".
    static constexpr uint32_t kNone = 0;

    RecordId();
    RecordId(const RecordId&) : RecordId() {}
    RecordId& operator=(const RecordId&) { return *this; }

    uint32_t value() const { return value_; }

private:
    uint32_t value_;
};

}  // namespace corvane
