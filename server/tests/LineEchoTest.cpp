#include <gtest/gtest.h>

#include <string>

#include "server/telnet/LineEcho.h"

using namespace corvane;

namespace {

// What a terminal shows after the echo: a tiny screen of one line.
std::string screenAfter(const std::string& echo)
{
    std::string screen;
    size_t cursor = 0;
    for (char c : echo) {
        if (c == '\b') {
            if (cursor > 0) --cursor;
            continue;
        }
        if (cursor < screen.size()) screen[cursor] = c;
        else screen += c;
        ++cursor;
    }
    while (!screen.empty() && screen.back() == ' ') screen.pop_back();
    return screen;
}

TEST(LineEcho, BackspacesEraseWhatTheyDeleteOnTheScreen)
{
    const LString backspaces("\x08\x7f");
    struct {
        const char* line;
        const char* chunk;
        const char* echo;
        const char* screen;  // of the echo of line and chunk typed one after the other
    } cases[] = {
        {"", "dir", "dir", "dir"},
        {"di", "\x08r", "\b \br", "dr"},
        {"dir", "\x7f", "\b \b", "di"},
        // 日 is two bytes and two columns wide.
        {"a\x93\xfa", "\x08", "\b\b  \b\b", "a"},
        {"", "\x08", "", ""},
        // Backspaces already in the line count: "ab" then BS left "a".
        {"ab\x08", "\x08x", "\b \bx", "x"},
    };
    for (const auto& c : cases) {
        LString echo;
        appendEditingEcho(LString(c.line), LString(c.chunk), backspaces, echo);
        EXPECT_EQ(std::string(echo.data(), echo.length()), c.echo) << c.line << " + " << c.chunk;
        LString lineEcho;
        appendEditingEcho(LString(), LString(c.line), backspaces, lineEcho);
        EXPECT_EQ(screenAfter(std::string(lineEcho.data(), lineEcho.length()) + echo.data()), c.screen)
            << c.line << " + " << c.chunk;
    }
}

TEST(LineEcho, ALineErasureLeavesTheCursorAtItsStart)
{
    LString echo("abc");
    appendLineErasure(3, echo);
    echo.append("x");
    EXPECT_EQ(screenAfter(echo.data()), "x");
}

}  // namespace
