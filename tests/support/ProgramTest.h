#pragma once
// Base fixture for tests that run the real programs: a fresh folder holding
// Corvd.exe, CorvdCon.exe and CorvdService.exe, and programs started there
// that are killed when the test ends, pass or fail.
//
//   TEST_F(ProgramTest, ...) {
//       folder.writeConfig("...");
//       ChildProcess& server = startProgram("Corvd.exe");
//       ...
//   }

#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TcpClient.h"
#include "tests/support/TestFolder.h"
#include "tests/support/WindowProbe.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace corvane::testing {

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() { folder.copyPrograms(); }

    // Starts one of the copied programs (or any program given by full path)
    // with the folder as its current directory.
    ChildProcess& startProgram(const std::string& exeName, const std::string& arguments = "", DWORD creationFlags = 0)
    {
        ChildProcess& child = programs.emplace_back();
        std::string program = exeName.find('\\') == std::string::npos ? folder.file(exeName) : exeName;
        EXPECT_TRUE(child.start(program, arguments, folder.path(), creationFlags));
        return child;
    }

    // Declared first so it is destroyed last, after the programs that use it.
    TestFolder folder;
    std::list<ChildProcess> programs;
};

}  // namespace corvane::testing
