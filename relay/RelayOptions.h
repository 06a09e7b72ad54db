// The command line of CorvdCon, as the server writes it:
//     -cs PORT [-dir DIR] [-exit TEXT] [-ri MS] [-krec] [-sse] -cl COMMAND LINE...
// Options are compared without regard to case; each value is the next
// argument; -cl takes all the remaining arguments.
#pragma once

#include "foundation/text/LPtrArray.h"
#include "foundation/text/LString.h"
#include "relay/RelayShared.h"

namespace corvane {

struct RelayOptions {
    static constexpr int kDefaultReadInterval = 10;

    LString channelPort;  // -cs
    bool hasDirectory = false;
    LString directory;  // -dir
    bool hasExitCommand = false;
    LString exitCommand;                      // -exit
    int readInterval = kDefaultReadInterval;  // -ri, ms
    bool keyRecords = false;                  // -krec
    bool separateErrors = false;              // -sse
    LString commandLine;                      // -cl

    // 0 when the words make a complete command line, else the exit code
    // that says what is wrong (101 to 104). A value that is no number is
    // reported; the start-up then ends with 100.
    int parse(const LStringList& words);

    // The interpreter runs detached instead of in a process group of its
    // own when it is command.com (Windows 95/98).
    bool interpreterIsCommandCom() const;
};

}  // namespace corvane
