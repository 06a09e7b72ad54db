/*
 * Gives each test its own folder under the test-run directory, named from the running gtest test,
 * the process id and a counter. It also turns the Unix paths the build passes in into Wine's Z:
 * form. Failures are reported with ADD_FAILURE rather than thrown, so a test keeps running, and
 * the destructor keeps the folder of any test that has failed.
 */
#include "tests/support/TestFolder.h"

#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace corvane::testing {

namespace {

constexpr const char* programNames[] = {"Corvd.exe", "CorvdCon.exe", "CorvdService.exe"};

std::string currentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Code running outside any test gets the fixed name "outside-test".
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
    // Parameterised tests have '/' in their names.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':') c = '_';
    return name;
}

}  // namespace

std::string windowsPath(std::string_view path)
{
    // Empty and relative paths, and paths already in Windows form, are returned as given.
    if (path.empty() || path.front() != '/') return std::string(path);
    std::string result = "Z:";
    for (char c : path) result += c == '/' ? '\\' : c;
    return result;
}

std::string builtProgram(std::string_view exeName)
{
    return windowsPath(CORVANE_BIN_DIR) + "\\" + std::string(exeName);
}

TestFolder::TestFolder()
{
    static std::atomic<int> counter{0};
    path_ = windowsPath(CORVANE_TEST_RUN_DIR) + "\\" + currentTestName() + "-" + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(++counter);
    std::error_code error;
    // Anything left under the same name is cleared first, so the folder starts empty.
    // create_directories resets error when it succeeds, so only its own failure is reported.
    fs::remove_all(path_, error);
    fs::create_directories(path_, error);
    if (error) ADD_FAILURE() << "cannot create test folder " << path_ << ": " << error.message();
}

TestFolder::~TestFolder()
{
    // HasFailure counts both fatal and non-fatal failures of the current test so far.
    if (::testing::Test::HasFailure()) {
        std::printf("test folder kept: %s\n", path_.c_str());
        return;
    }
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string TestFolder::file(std::string_view name) const { return path_ + "\\" + std::string(name); }

void TestFolder::copyPrograms() const
{
    for (const char* name : programNames) {
        std::error_code error;
        // Each program is copied separately: a failure is reported, and the remaining programs are
        // still copied.
        fs::copy_file(builtProgram(name), file(name), fs::copy_options::overwrite_existing, error);
        if (error) ADD_FAILURE() << "cannot copy " << builtProgram(name) << ": " << error.message();
    }
}

void TestFolder::writeFile(std::string_view name, std::string_view bytes) const
{
    // Binary mode keeps "\r\n" and "\n" as given, and trunc replaces any earlier content.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file(name);
}

std::string TestFolder::readFile(std::string_view name) const { return readFileBytes(file(name)); }

bool TestFolder::exists(std::string_view name) const
{
    // Any attributes at all mean the name exists, either as a file or as a folder.
    return GetFileAttributesA(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace corvane::testing
