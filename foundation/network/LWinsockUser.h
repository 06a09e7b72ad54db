// LWinsockUser: one user of Winsock for as long as the object lives.
//
// Winsock must be started before the first socket call and may be cleaned
// up only when nobody uses it any more. Sockets, name look-ups and the
// local-address query each hold a user, so the process starts Winsock with
// its first user and cleans it up after its last, with no global start-up
// order to get right.
#pragma once

namespace corvane {

class LWinsockUser {
public:
    LWinsockUser();
    ~LWinsockUser();
    LWinsockUser(const LWinsockUser&) = delete;
    LWinsockUser& operator=(const LWinsockUser&) = delete;
};

// Users alive now.
int winsockUserCount();

}  // namespace corvane
