// The usage and version texts of the command line: the whole usage against a text kept beside the test,
// the hidden option, the line width, the offset for long program names, and the line breaking compared
// with the parser's own standard output.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tclap/CmdLine.h>
#include <tclap/StdOutput.h>

#include "app/CommandLineOptions.h"
#include "testsupport/TempDir.h"

using namespace Veltra;

namespace {

std::string usageFor(const std::string& programName, const std::string& switchName, bool* requested = nullptr) {
    CommandLineOptions options;
    std::vector<std::string> arguments = {programName, switchName};
    std::string message;
    EXPECT_FALSE(options.parse(arguments, message));
    if (requested != nullptr) *requested = options.usageRequested;
    return message;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

class OurLineBreaking : public CommandLineOutput {
public:
    using CommandLineOutput::spacePrint;
};

class ParserLineBreaking : public TCLAP::StdOutput {
public:
    using TCLAP::StdOutput::spacePrint;
};

}  // namespace

TEST(CommandLineUsage, HelpGivesTheWholeUsage) {
    const std::string expected = testsupport::readFileBytes(std::string(VELTRA_APP_TEST_DATA) + "/usage.txt");
    ASSERT_FALSE(expected.empty());
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        bool requested = false;
        const std::string usage = usageFor("veltra", help, &requested);
        EXPECT_TRUE(requested);
        EXPECT_EQ(usage, expected);
        EXPECT_EQ(usage.rfind("\nUSAGE: \n\n   veltra ", 0), 0u);
        EXPECT_EQ(usage.find("render-matdex-material"), std::string::npos);
        EXPECT_EQ(usage.find("output-exr16"), std::string::npos);
        for (const std::string& line : lines(usage)) EXPECT_LE(line.size(), 75u) << line;
    }
}

TEST(CommandLineUsage, VersionTextCarriesOnlyTheVersion) {
    bool requested = false;
    EXPECT_EQ(usageFor("veltra", "--version", &requested), "\n\n  version: 3.04\n\n");
    EXPECT_TRUE(requested);
}

TEST(CommandLineUsage, SecondLineOffsetIsCappedForLongProgramNames) {
    const std::string longName(40, 'p');
    const std::vector<std::string> usage = lines(usageFor(longName, "--help"));
    ASSERT_GT(usage.size(), 4u);
    EXPECT_EQ(usage[3].rfind("   " + longName + "  [", 0), 0u);
    const std::string continuation = usage[4];
    EXPECT_EQ(continuation.find_first_not_of(' '), 40u) << continuation;  // 3 + 37, not 3 + 42
}

TEST(CommandLineUsage, LineBreakingAgreesWithTheParsersStandardOutput) {
    std::mt19937 random(20261217u);
    const std::string letters = "abcdefghijklmnopqrstuvwxyz<>-=[]";
    const int indents[] = {0, 3, 5, 9};
    const int offsets[] = {0, 3, 8, 37};
    OurLineBreaking ours;
    ParserLineBreaking parser;
    for (int i = 0; i < 1000; ++i) {
        const int length = std::uniform_int_distribution<int>(0, 260)(random);
        // From texts of long unbroken words to texts of many breaks and newlines.
        const double breakChance = std::uniform_real_distribution<double>(0.0, 0.4)(random);
        std::string text;
        for (int c = 0; c < length; ++c) {
            if (std::uniform_real_distribution<double>(0.0, 1.0)(random) < breakChance)
                text += " ,| \n "[std::uniform_int_distribution<int>(0, 5)(random)];
            else
                text += letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
        }
        const int indent = indents[i % 4];
        const int offset = offsets[(i / 4) % 4];
        std::ostringstream expected;
        std::ostringstream actual;
        parser.spacePrint(expected, text, 75, indent, offset);
        ours.spacePrint(actual, text, 75, indent, offset);
        ASSERT_EQ(actual.str(), expected.str()) << "text '" << text << "' indent " << indent << " offset " << offset;
    }
}

TEST(CommandLineUsage, FailureHoldsTheParseErrorAndEndsWithStatusOne) {
    CommandLineOutput output;
    TCLAP::CmdLine parser("VeltraRender", ' ', "3.04", true);
    parser.setOutput(&output);
    TCLAP::CmdLineParseException error("Couldn't find match for argument", "--nope");
    try {
        output.failure(parser, error);
        FAIL() << "no exit";
    } catch (const TCLAP::ExitException& exit) {
        EXPECT_EQ(exit.getExitStatus(), 1);
    }
    EXPECT_EQ(output.text(), "PARSE ERROR: Argument: --nope\n             Couldn't find match for argument\n\n");
}
