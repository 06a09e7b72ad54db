#include "relay/InterpreterEnd.h"

#include <gtest/gtest.h>

#include "relay/tests/FakeInterpreter.h"
#include "relay/RelayShared.h"

namespace corvane {
namespace {

using testing::FakeInterpreter;

// The end sequence against an interpreter that ends at a chosen step.
struct EndCase {
    const char* endsOn;
    bool seenRunning;
    const char* steps;
    int code;
};

class InterpreterEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(InterpreterEndTest, StepsUntilTheInterpreterHasGone)
{
    const EndCase& c = GetParam();
    FakeInterpreter interpreter(c.endsOn);
    LString exitCommand("exit");
    LString typed;
    InterpreterEnd end(interpreter, &exitCommand, [&](const char* text) {
        typed.append(text);
        interpreter.step(LString(text) == "exit\r\n" ? "exit" : "newline");
    });
    EXPECT_EQ(end.run(c.seenRunning), c.code);
    EXPECT_EQ(interpreter.steps(), c.steps);
}

INSTANTIATE_TEST_SUITE_P(Sequences, InterpreterEndTest,
                         ::testing::Values(EndCase{"exit", true, "newline exit", kRelayNormalEnd},
                                           EndCase{"ctrl-break", true, "newline exit ctrl-break", kRelayNormalEnd},
                                           EndCase{"ctrl-c", true, "newline exit ctrl-break ctrl-c", kRelayNormalEnd},
                                           EndCase{"kill", true, "newline exit ctrl-break ctrl-c newline exit kill",
                                                   kRelayNormalEnd},
                                           EndCase{nullptr, true, "newline exit ctrl-break ctrl-c newline exit kill",
                                                   kRelayInterpreterSurvived},
                                           // Never seen running: the exit command and the termination in any
                                           // case.
                                           EndCase{"exit", false, "newline exit kill", kRelayNormalEnd},
                                           EndCase{nullptr, false, "newline exit kill", kRelayInterpreterSurvived}));

TEST(InterpreterEndNoCommandTest, WithoutAnExitCommandNothingIsTyped)
{
    FakeInterpreter interpreter("kill");
    bool typed = false;
    InterpreterEnd end(interpreter, nullptr, [&](const char*) { typed = true; });
    EXPECT_EQ(end.run(true), kRelayNormalEnd);
    EXPECT_FALSE(typed);
    EXPECT_EQ(interpreter.steps(), "ctrl-break ctrl-c kill");
}

TEST(InterpreterEndNoCommandTest, WhereCtrlBreakFailsCtrlCGoesAtOnce)
{
    FakeInterpreter interpreter("ctrl-c");
    interpreter.breakWorks = false;
    InterpreterEnd end(interpreter, nullptr, [](const char*) {});
    EXPECT_EQ(end.run(true), kRelayNormalEnd);
    EXPECT_EQ(interpreter.steps(), "ctrl-break-failed ctrl-c");
}

TEST(InterpreterEndNoCommandTest, AnInterpreterAlreadyGoneIsLeftAlone)
{
    FakeInterpreter interpreter;
    interpreter.end();
    LString exitCommand("exit");
    InterpreterEnd end(interpreter, &exitCommand, [&](const char*) { interpreter.step("typed"); });
    EXPECT_EQ(end.run(true), kRelayNormalEnd);
    EXPECT_EQ(interpreter.steps(), "");
}

}  // namespace
}  // namespace corvane
