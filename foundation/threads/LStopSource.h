// LStopSource: whatever can ask a blocking operation to give up, such as a
// library thread's stop flag.
#pragma once

namespace corvane {

class LStopSource {
public:
    virtual bool stopRequested() const = 0;

protected:
    ~LStopSource() = default;
};

}  // namespace corvane
