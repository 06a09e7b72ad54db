#include "server/telnet/TelnetNegotiation.h"

#include "server/telnet/TelnetOptions.h"

#include <windows.h>

namespace corvane {

using namespace telnet;

namespace {

// Bounds of the whole exchange: at most kPasses reads of kReadTimeout each
// (plus the pause in front of each), then one short read that drains a
// client still talking after the last pass.
constexpr int kPasses = 19;
constexpr int kPassPause = 10;
constexpr int kReadSize = 2000;
constexpr int kReadTimeout = 500;
constexpr int kReplyTimeout = 1000;
constexpr int kFinalReadTimeout = 200;

// Every command is taken as three bytes, IAC, command, option; a two-byte
// command such as NOP therefore swallows the byte after it.
constexpr int kCommandLength = 3;

class Negotiation {
public:
    Negotiation(LStream* client, TelnetOptionState& options, LString* typedAhead)
        : client_(client), options_(options), typedAhead_(typedAhead)
    {
    }

    void offer();

    // True when every pass ran, false when the negotiation ended early.
    bool runPasses();
    void drain();

private:
    enum class Scan { kGoOn, kEnd };

    Scan consumeCommands();
    void send(const LString& bytes);

    LStream* client_;
    TelnetOptionState& options_;
    LString* typedAhead_;
    LString pending_;
    bool replying_ = true;
    bool offered_ = false;
};

bool Negotiation::runPasses()
{
    for (int passes = kPasses; passes > 0; --passes) {
        Sleep(kPassPause);
        if (client_->read(pending_, kReadSize) <= 0) return false;
        if (consumeCommands() == Scan::kEnd) return false;
        // The client has answered all we asked: no need to wait for more.
        if (offered_ && options_.offersAnswered() && pending_.empty()) return false;
    }
    return true;
}

void Negotiation::drain()
{
    LString rest;
    client_->setTimeout(kFinalReadTimeout);
    client_->read(rest, kReadSize);
}

Negotiation::Scan Negotiation::consumeCommands()
{
    // Commands are consumed by moving `at`; the buffer is cut once per pass
    // so that a long burst costs no repeated moves of its tail.
    int at = 0;
    Scan result = Scan::kGoOn;
    while (pending_.length() - at >= kCommandLength) {
        const unsigned char* head = pending_.bytes() + at;
        if (head[0] != kIac) {
            // The client has started typing: the negotiation is over, and
            // what it typed is the session's.
            result = Scan::kEnd;
            break;
        }
        if (head[1] == kSb) {
            int end = pending_.find(kSe, at + 2);
            if (end < 0) break;  // the rest of it comes in a later pass
            at = end + 1;
            continue;
        }
        unsigned char command = head[1];
        unsigned char option = head[2];
        at += kCommandLength;
        if (option == kSe) {
            // The tail of a subnegotiation whose start was not seen: skip its
            // data up to the next NUL or IAC.
            while (at < pending_.length() && pending_.bytes()[at] != 0 && pending_.bytes()[at] != kIac) ++at;
            continue;
        }
        LString reply;
        appendOptionAnswer(command, option, options_, reply);
        if (!reply.empty()) send(reply);
    }
    if (result == Scan::kEnd) {
        if (typedAhead_) typedAhead_->append(pending_.data() + at, pending_.length() - at);
        pending_.clear();
    } else {
        pending_.erase(0, at);
    }
    return result;
}

// A port that offers to echo speaks first; otherwise the client does.
void Negotiation::offer()
{
    LString offers;
    appendOptionOffers(options_, offers);
    if (!offers.empty()) send(offers);
    offered_ = !offers.empty();
}

// A client that does not take its replies would otherwise cost a full write
// time-out for every command it sends, hundreds per pass. Once one reply does
// not go through, the client is not listening; a truncated reply has also
// left it out of step, so nothing more is sent. The commands are still
// consumed.
void Negotiation::send(const LString& bytes)
{
    if (!replying_) return;
    client_->setTimeout(kReplyTimeout);
    int written = client_->write(bytes.data(), bytes.length());
    client_->setTimeout(kReadTimeout);
    if (written < bytes.length()) replying_ = false;
}

}  // namespace

void negotiateOptions(LStream* client, TelnetOptionState& options, LString* typedAhead)
{
    if (!client) return;
    int callersTimeout = client->getTimeout();
    client->setTimeout(kReadTimeout);
    {
        Negotiation negotiation(client, options, typedAhead);
        negotiation.offer();
        if (negotiation.runPasses()) negotiation.drain();
    }
    client->setTimeout(callersTimeout);
}

void negotiateOptions(LStream* client, int& supressGA)
{
    TelnetOptionState options;
    options.supressGA = &supressGA;
    negotiateOptions(client, options);
}

}  // namespace corvane
