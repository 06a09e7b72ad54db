/*
 * Runs parseServerOptions on word lists split from each case's text. "-cfg" or "/CFG" takes the
 * next word as the file name, and Corvd.cfg stays when none follows. "-service" in any case sets
 * service mode, but "/service" is an error. Each unknown word adds an error line, in order. Errors
 * are captured by attaching a string stream to the error channel between reporter resets.
 */
#include <gtest/gtest.h>

#include "foundation/reporting/ErrorReporter.h"
#include "foundation/reporting/ReportChannels.h"
#include "foundation/streams/LStringStream.h"
#include "server/app/ServerOptions.h"

using namespace corvane;

namespace {

struct Case {
    const char* words;  // split on blanks
    const char* configFile;
    bool service;
    const char* errors;
};

const Case kCases[] = {
    {"", "Corvd.cfg", false, ""},
    {"-cfg other.cfg", "other.cfg", false, ""},
    {"/CFG Other.cfg", "Other.cfg", false, ""},
    {"-cfg", "Corvd.cfg", false, ""},  // nothing follows: ignored
    {"-service", "Corvd.cfg", true, ""},
    {"-SERVICE", "Corvd.cfg", true, ""},
    {"/service", "Corvd.cfg", false, "Error: コマンドライン引数が不正です（/service）\n"},
    {"x -cfg a.cfg -cfgx", "a.cfg", false,
     "Error: コマンドライン引数が不正です（x）\nError: コマンドライン引数が不正です（-cfgx）\n"},
};

}  // namespace

TEST(ServerOptions, WordsLeftToRight)
{
    for (const Case& c : kCases) {
        LStringList words;
        LString all(c.words);
        // takeToken returns how many characters it consumed; runs of blanks yield empty tokens,
        // which are skipped.
        for (int pos = 0; pos < all.length();) {
            LString word;
            pos += word.takeToken(" ", all.c_str() + pos);
            if (!word.empty()) words.append(word.c_str());
        }
        resetReporter();
        LStringStream errors;
        attachError(&errors);
        ServerOptions options = parseServerOptions(words);
        detachError(&errors);
        EXPECT_STREQ(options.configFileName.c_str(), c.configFile) << c.words;
        EXPECT_EQ(options.serviceMode, c.service) << c.words;
        EXPECT_STREQ(errors.text().c_str(), c.errors) << c.words;
    }
    // The reset after the loop keeps this test's reporter state out of later tests.
    resetReporter();
}
