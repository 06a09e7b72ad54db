// Test support: an interpreter that is not there. It records what the relay
// does to it and ends at the step the test chooses.
#pragma once

#include <atomic>

#include "foundation/core/LCriticalSection.h"
#include "foundation/processes/LProcess.h"
#include "foundation/text/LPtrArray.h"

namespace corvane::testing {

class FakeInterpreter : public LProcess {
public:
    // endsOn: the step after which it has ended ("kill", "ctrl-c", ...);
    // null: it never ends.
    explicit FakeInterpreter(const char* endsOn = nullptr) : endsOn_(endsOn) {}

    bool isRunning() override { return running_; }
    bool kill() override
    {
        step("kill");
        return true;
    }
    bool sendCtrlEvent(bool ctrlC) override
    {
        if (!ctrlC && !breakWorks) {
            step("ctrl-break-failed");
            return false;
        }
        step(ctrlC ? "ctrl-c" : "ctrl-break");
        return true;
    }
    void step(const char* name)
    {
        {
            LLock lock(lock_);
            steps_.append(name);
        }
        if (endsOn_ && LString(name) == endsOn_) running_ = false;
    }
    LString steps()
    {
        LLock lock(lock_);
        LString all;
        for (int i = 0; i < steps_.count(); ++i) {
            if (i) all.append(" ");
            all.append(steps_.at(i));
        }
        return all;
    }
    void end() { running_ = false; }
    // False: Ctrl+Break cannot be delivered, as under Wine.
    std::atomic<bool> breakWorks{true};

private:
    const char* endsOn_;
    std::atomic<bool> running_{true};
    LCriticalSection lock_;
    LStringList steps_;
};

}  // namespace corvane::testing
