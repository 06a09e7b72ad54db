#include "server/telnet/TelnetCommandFilter.h"

#include "server/telnet/TelnetCodes.h"

namespace corvane {

using namespace telnet;

namespace {

// Short and visible, so a user who asks sees the server is alive.
constexpr char kAreYouThereAnswer[] = "\r\n[yes]\r\n";
constexpr char kCtrlC = 0x03;

bool isOptionVerb(unsigned char c) { return c == kWill || c == kWont || c == kDo || c == kDont; }

}  // namespace

TelnetCommandFilter::TelnetCommandFilter(TelnetOptionState& options, const LString& interruptKey) : options_(options)
{
    if (interruptKey.empty()) interruptKey_.appendChar(kCtrlC);
    else interruptKey_.append(interruptKey);
}

void TelnetCommandFilter::take(const char* bytes, int n, Result& result)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < n) {
        if (state_ == State::kData) {
            // Runs of plain data are copied in one piece.
            int start = i;
            while (i < n && p[i] != kIac) ++i;
            result.data.append(bytes + start, i - start);
            if (i < n) {
                state_ = State::kCommand;
                ++i;
            }
            continue;
        }
        unsigned char c = p[i++];
        switch (state_) {
        case State::kCommand: command(c, result); break;
        case State::kOption:
            state_ = State::kData;
            if (verb_ == kDo && c == kOptionTimingMark) {
                result.afterData.appendChar(kIac);
                result.afterData.appendChar(kWill);
                result.afterData.appendChar(kOptionTimingMark);
            } else {
                appendOptionAnswer(verb_, c, options_, result.replies);
            }
            break;
        case State::kSubnegotiation:
            if (c == kIac) state_ = State::kSubnegotiationIac;
            break;
        case State::kSubnegotiationIac:
            // IAC SE ends it; IAC IAC is a data byte inside it.
            state_ = c == kSe ? State::kData : State::kSubnegotiation;
            break;
        case State::kData: break;
        }
    }
}

void TelnetCommandFilter::command(unsigned char c, Result& result)
{
    state_ = State::kData;
    if (c == kIac) {
        result.data.appendChar(kIac);
    } else if (isOptionVerb(c)) {
        verb_ = c;
        state_ = State::kOption;
    } else if (c == kSb) {
        state_ = State::kSubnegotiation;
    } else if (c == kInterruptProcess || c == kBreak) {
        result.data.append(interruptKey_);
    } else if (c == kAreYouThere) {
        result.replies.append(kAreYouThereAnswer);
    }
    // Everything else (NOP, data mark, go ahead, erase and abort requests,
    // a stray SE) carries nothing a session could act on.
}

}  // namespace corvane
