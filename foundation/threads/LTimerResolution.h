// LTimerResolution: while it lives, the process asks Windows for timer
// ticks of 1 ms.
//
// Windows wakes sleeping and waiting threads on its timer tick, by default
// about every 15.6 ms, so a pause of 10 ms lasts 16 ms and a wait of 25 ms
// lasts 31. The server's session loop pauses 10 ms on every pass and the
// relay waits a read interval of about as long before each output message;
// with the default tick both would run at little more than half their
// intended pace. The finer tick costs some power while the program runs and
// is given back when the owner goes.
#pragma once

namespace corvane {

class LTimerResolution {
public:
    static constexpr unsigned kFinestTick = 1;  // ms

    LTimerResolution();
    ~LTimerResolution();
    LTimerResolution(const LTimerResolution&) = delete;
    LTimerResolution& operator=(const LTimerResolution&) = delete;

    // False when Windows refused (the program then runs on the default tick).
    bool active() const { return active_; }

private:
    bool active_;
};

}  // namespace corvane
