// The bytes of the Telnet protocol that Corvane speaks: commands, the
// options it answers by number, and the one subnegotiation it sends.
#pragma once

namespace corvane {

namespace telnet {

// Command bytes (RFC 854).
constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;

// Two-byte commands a client may send during a session.
constexpr unsigned char kNop = 241;
constexpr unsigned char kBreak = 243;
constexpr unsigned char kInterruptProcess = 244;
constexpr unsigned char kAreYouThere = 246;

// Options answered by number.
constexpr unsigned char kOptionEcho = 1;
constexpr unsigned char kOptionSuppressGoAhead = 3;
constexpr unsigned char kOptionTerminalType = 24;
constexpr unsigned char kOptionTimingMark = 6;

// TERMINAL-TYPE subnegotiation code for "here is my type".
constexpr unsigned char kTerminalTypeIs = 0;

}  // namespace telnet

}  // namespace corvane
