/*
 * Reads the relay's argument words into RelayOptions in one left-to-right pass. Flags set
 * booleans, valued options take the following word, and -cl joins all the words after it into the
 * command line and ends the scan. An unknown option or a missing value returns at once, while a
 * port or interval that is no number is only reported, so parse can still return 0.
 */
#include "relay/RelayOptions.h"

#include "foundation/reporting/ErrorReporter.h"

namespace corvane {

namespace {

constexpr const char* kBadPort = "-cs %s : not a port number";
constexpr const char* kBadInterval = "-ri %s : not a number of milliseconds";
constexpr const char* kCommandCom = "command.com";

// Only one to nine ASCII digits pass, so toInt stays well within an int; a sign, a blank or an
// empty word fails.
bool isDecimal(const LString& text)
{
    if (text.empty() || text.length() > 9) return false;
    for (int i = 0; i < text.length(); ++i)
        if (text.bytes()[i] < '0' || text.bytes()[i] > '9') return false;
    return true;
}

// Joins the interpreter's words with single spaces. A word with a blank in
// it came quoted and goes back in quotes, or the interpreter would take it
// for several ("C:\Program Files\tool.exe").
void joinCommandLine(const LStringList& words, int first, LString& line)
{
    for (int i = first; i < words.count(); ++i) {
        const LString& word = words.at(i);
        if (i > first) line.appendChar(' ');
        // Only blanks and tabs cause quoting; a word that contains a quote mark is copied as it
        // is.
        bool quote = word.find(' ') >= 0 || word.find('\t') >= 0;
        if (quote) line.appendChar('"');
        line.append(word);
        if (quote) line.appendChar('"');
    }
}

}  // namespace

int RelayOptions::parse(const LStringList& words)
{
    // No words at all gets a code of its own, apart from a command line that is wrong.
    if (words.count() == 0) return kRelayStartedByHand;
    bool hasPort = false;
    bool hasCommand = false;
    for (int i = 0; i < words.count(); ++i) {
        const LString& option = words.at(i);
        // Flags may come anywhere before -cl, and each may appear again without harm.
        if (option.compare("-krec", LString::kNoCase) == 0) {
            keyRecords = true;
            continue;
        }
        if (option.compare("-sse", LString::kNoCase) == 0) {
            separateErrors = true;
            continue;
        }
        if (option.compare("-cl", LString::kNoCase) == 0) {
            // A -cl with no words after it is a bad option, not a missing command.
            if (i + 1 >= words.count()) return kRelayBadOption;
            joinCommandLine(words, i + 1, commandLine);
            hasCommand = true;
            break;
        }
        // The rest take the next word as their value.
        bool known = option.compare("-cs", LString::kNoCase) == 0 || option.compare("-dir", LString::kNoCase) == 0 ||
                     option.compare("-exit", LString::kNoCase) == 0 || option.compare("-ri", LString::kNoCase) == 0;
        if (!known || i + 1 >= words.count()) return kRelayBadOption;
        const LString& value = words.at(++i);
        if (option.compare("-cs", LString::kNoCase) == 0) {
            channelPort = value;
            hasPort = true;
            // A port that is no number counts as 0 and is reported too; "70000" passes isDecimal
            // but fails the range check, and channelPort keeps the text in both cases.
            int port = isDecimal(value) ? value.toInt() : 0;
            if (port <= 0 || port > 65535) reportError(kBadPort, value.c_str());
        } else if (option.compare("-dir", LString::kNoCase) == 0) {
            directory = value;
            hasDirectory = true;
        } else if (option.compare("-exit", LString::kNoCase) == 0) {
            exitCommand = value;
            hasExitCommand = true;
        } else if (isDecimal(value)) {
            readInterval = value.toInt();
        } else {
            reportError(kBadInterval, value.c_str());
        }
    }
    if (!hasPort) return kRelayNoChannel;
    if (!hasCommand) return kRelayNoCommand;
    return 0;
}

// Only the whole command line matched without regard to case counts, so "command.com /c x" or a
// path to command.com does not.
bool RelayOptions::interpreterIsCommandCom() const { return commandLine.compare(kCommandCom, LString::kNoCase) == 0; }

}  // namespace corvane
