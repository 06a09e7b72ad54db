#pragma once
// Every process test runs the programs in a folder of its own, as a user
// would after unpacking them: the server keeps its configuration, log and
// lock file beside the executable, so tests sharing a folder would see each
// other's state. The folder stays when the test fails, for inspection.

#include <string>
#include <string_view>

namespace corvane::testing {

// The Windows form of a path: Unix paths (as CMake passes them in) are
// reached through Wine's Z: drive; Windows paths are returned unchanged.
std::string windowsPath(std::string_view path);

// Where the build put a program, e.g. builtProgram("Corvd.exe").
std::string builtProgram(std::string_view exeName);

class TestFolder {
public:
    // Creates <build>/testruns/<Suite.Test>-<pid>-<n>, empty.
    TestFolder();
    // Removes the folder unless the current test has failed.
    ~TestFolder();

    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

    // Copies Corvd.exe, CorvdCon.exe and CorvdService.exe in.
    void copyPrograms() const;

    // Writes the bytes exactly as given (no newline conversion).
    void writeFile(std::string_view name, std::string_view bytes) const;
    void writeConfig(std::string_view bytes) const { writeFile("Corvd.cfg", bytes); }

    // The file's bytes; empty when it is missing.
    std::string readFile(std::string_view name) const;
    bool exists(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace corvane::testing
