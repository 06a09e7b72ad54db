// The single-instance lock "Corvdrchk.tmp" in the program's folder.
//
// The lock is a file held open for writing without delete sharing: a second
// server cannot delete it and so knows the first one runs. A file left over
// by a crash is not held by anybody and simply gets deleted.
#pragma once

#include "foundation/streams/LHandleStream.h"

namespace corvane {

class InstanceLock {
public:
    static constexpr const char* kFileName = "Corvdrchk.tmp";

    // False when another instance holds the lock.
    bool acquire();
    // Closes and deletes the lock file (only when we hold it).
    void release();
    bool held() { return file_.isOpen(); }

private:
    LFile file_;
};

}  // namespace corvane
