// A run sets up only the parser of the command it names: what the parse decides and prints must
// be what the whole command line would decide and print.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ToolCommandLine.h"

TEST(CommandParsers, TheNamedCommandAloneParsesAsTheWholeCommandLine) {
    const std::vector<std::vector<std::string>> cases = {
        {"passwords"},
        {"passwords", "--count", "3", "--length", "9"},
        {"passwords", "--bogus"},
        {"passwords", "numbers"},
        {"passwords", "--count"},
        {"passwords", "--help"},
        {"numbers"},
        {"numbers", "--digits", "4", "--range", "1", "2"},
        {"strength", "--words"},
        {"passphrases", "--words", "99"},
        {"presets", "--help"},
        {"stored"},
        {"stored", "nothing"},
        {"stored", "list", "--folder"},
        {"stored", "export", "--help"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::ostringstream wholeOut, wholeErr, namedOut, namedErr;
        ToolCommandLine whole, named(args.front());
        const std::optional<int> wholeDone = whole.parse(args, wholeOut, wholeErr);
        const std::optional<int> namedDone = named.parse(args, namedOut, namedErr);
        std::string line;
        for (const std::string& arg : args) line += arg + " ";
        EXPECT_EQ(namedDone, wholeDone) << line;
        EXPECT_EQ(namedOut.str(), wholeOut.str()) << line;
        EXPECT_EQ(namedErr.str(), wholeErr.str()) << line;
    }
}
