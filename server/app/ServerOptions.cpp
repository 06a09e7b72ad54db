/*
 * Turns command-line words into ServerOptions, starting from the struct's defaults and overriding
 * them as options are recognised.
 */
#include "server/app/ServerOptions.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kInvalidArgument = "コマンドライン引数が不正です（%s）";

// Either prefix character is accepted, and the rest is compared without case, so "/Cfg" matches
// but "-cfgx" does not.
bool isCfgOption(const LString& word)
{
    return (word.charAt(0) == '-' || word.charAt(0) == '/') &&
           LString(word.c_str() + 1).compare("cfg", LString::kNoCase) == 0;
}

}  // namespace

ServerOptions parseServerOptions(const LStringList& words)
{
    ServerOptions options;
    // A repeated -cfg overrides the earlier name, and an unknown word is reported without ending
    // the loop.
    for (int i = 0; i < words.count(); ++i) {
        const LString& word = words.at(i);
        if (isCfgOption(word)) {
            // As the last word the option has nothing to name and is ignored.
            if (i + 1 < words.count()) options.configFileName = words.at(++i);
        } else if (word.compare("-service", LString::kNoCase) == 0) {
            options.serviceMode = true;
        } else {
            reportError(kInvalidArgument, word.c_str());
        }
    }
    return options;
}

}  // namespace corvane
