// The command-line parse: what is accepted and refused, the values it leaves in the options, the text
// accessors, the relink map and the resolution of command-line paths.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLineOptions.h"

using namespace Veltra;

namespace {

struct ParseResult {
    bool accepted;
    std::string message;
};

ParseResult parse(CommandLineOptions& options, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "veltra");
    std::string message;
    const bool accepted = options.parse(arguments, message);
    return {accepted, message};
}

std::string cwdPlus(const std::string& name) {
    return FileName(FileName(std::filesystem::current_path().string()), FileName(name)).getFullString();
}

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    // Empty when the parse must succeed; otherwise every text must be in the message.
    std::vector<std::string> errors;
};

}  // namespace

TEST(CommandLineParse, AcceptsAndRefusesByTable) {
    const std::vector<ParseCase> cases = {
        {"nothing", {}, {}},
        {"only process serial numbers", {"-psn_0_12345"}, {}},
        {"serial number between option and value", {"--samples", "-psn_123", "10"}, {}},
        {"-psn is an unknown option", {"-psn"}, {"Couldn't find match for argument", "Argument: -psn"}},
        {"--psn_1 is an unknown option", {"--psn_1"}, {"Couldn't find match for argument", "Argument: --psn_1"}},
        {"16-bit EXR is not registered",
         {"--output-exr16", "a.exr"},
         {"Couldn't find match for argument", "Argument: --output-exr16"}},
        {"16-bit tonemapped EXR is not registered", {"--output-exr16-tm", "a.exr"}, {"Argument: --output-exr16-tm"}},
        {"single value given twice", {"--samples", "10", "--samples", "20"}, {"Argument already set!"}},
        {"int option with a word", {"--samples", "ten"}, {"Couldn't read argument value from string 'ten'"}},
        {"int option with trailing text", {"--film-width", "12px"}, {"Couldn't read argument value from string '12px'"}},
        {"int option with an empty text", {"--samples", ""}, {"Couldn't read argument value from string ''"}},
        {"float option with an empty text", {"--cam-fov", ""}, {"Couldn't read argument value from string ''"}},
        {"float option with a word", {"--imager-exposure", "bright"}, {"Couldn't read argument value"}},
        {"gpu list with an empty text", {"-g", ""}, {"Couldn't read argument value from string ''"}},
        {"unsigned option with a negative number", {"--dpi", "-96"}, {"Couldn't read argument value from string '-96'"}},
        {"value missing at the end", {"--samples"}, {"Missing a value for this argument!"}},
        {"second positional argument", {"a.vls", "b.vls"}, {"Couldn't find match for argument", "Argument: b.vls"}},
        {"hidden option is still accepted", {"--render-matdex-material", "3"}, {}},
        {"negative int value", {"--samples", "-5"}, {}},
        {"float in exponent form", {"--cam-pos-x", "1e2"}, {}},
        {"combined switches", {"-qe"}, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLineOptions options;
        const ParseResult result = parse(options, c.arguments);
        EXPECT_EQ(result.accepted, c.errors.empty()) << result.message;
        for (const std::string& error : c.errors) EXPECT_NE(result.message.find(error), std::string::npos) << result.message;
        EXPECT_FALSE(options.usageRequested);
    }
}

TEST(CommandLineParse, ErrorTextIsIntroducedAndFollowedByTheUsage) {
    CommandLineOptions options;
    const ParseResult result = parse(options, {"--samples", "ten"});
    ASSERT_FALSE(result.accepted);
    EXPECT_EQ(result.message,
              "There was an error parsing the command-line arguments:\n\n"
              "Couldn't read argument value from string 'ten' Argument: -s (--samples)\n" +
                  options.output.text());
    EXPECT_EQ(options.output.text().rfind("\nUSAGE: \n\n   veltra ", 0), 0u);
}

TEST(CommandLineParse, ValuesLandInTheirOptions) {
    CommandLineOptions options;
    std::vector<std::string> arguments = {"veltra", "-psn_1", "scene.vls", "-g", "0", "-psn_2", "-g", "2",
                                          "-a", "x", "-a", "y", "--samples", "-psn_3", "64", "-e", "--dpi", "144",
                                          "--cam-pos-y", "2.5"};
    std::string message;
    ASSERT_TRUE(options.parse(arguments, message)) << message;
    EXPECT_EQ(arguments, (std::vector<std::string>{"scene.vls", "-g", "0", "-g", "2", "-a", "x", "-a", "y",
                                                   "--samples", "64", "-e", "--dpi", "144", "--cam-pos-y", "2.5"}));
    EXPECT_EQ(options.gpu.getValue(), (std::vector<int>{0, 2}));
    EXPECT_EQ(options.scriptArguments(), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(options.hasScriptArguments());
    EXPECT_EQ(options.samples.getValue(), 64);
    EXPECT_TRUE(options.exit.getValue());
    EXPECT_FALSE(options.quiet.getValue());
    EXPECT_EQ(options.dpi.getValue(), 144u);
    EXPECT_EQ(options.project.getValue(), "scene.vls");
    float y = 0.0f;
    EXPECT_TRUE(CommandLineOptions::getFloat(options.camPosY, y));
    EXPECT_EQ(y, 2.5f);
}

TEST(CommandLineParse, EveryParseStartsFromTheDefaults) {
    CommandLineOptions options;
    ASSERT_TRUE(parse(options, {"-g", "1", "--samples", "5", "-q", "-R", "a=b"}).accepted);
    ASSERT_TRUE(parse(options, {"-g", "3"}).accepted);
    EXPECT_EQ(options.gpu.getValue(), (std::vector<int>{3}));
    EXPECT_FALSE(options.samples.isSet());
    EXPECT_EQ(options.samples.getValue(), 0);
    EXPECT_FALSE(options.quiet.getValue());
    EXPECT_TRUE(options.relinkMap().empty());
}

TEST(CommandLineParse, GivenTestsFollowTheirOptions) {
    struct GivenCase {
        std::vector<std::string> arguments;
        bool imageOutput, cameraMotion, sunDirection, script, netTest, noModules;
    };
    const std::vector<GivenCase> cases = {
        {{}, false, false, false, false, false, false},
        {{"-o", "a.png"}, true, false, false, false, false, false},
        {{"--output-exr-tm", "a.exr"}, true, false, false, false, false, false},
        {{"--cam-motion-up-z", "1"}, false, true, false, false, false, false},
        {{"--cam-pos-x", "1", "--cam-up-z", "1"}, false, false, false, false, false, false},
        {{"--daylight-sundir-y", "0.5"}, false, false, true, false, false, false},
        {{"--script", "s.lua", "--net-test", "--no-modules"}, false, false, false, true, true, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        CommandLineOptions options;
        ASSERT_TRUE(parse(options, cases[i].arguments).accepted);
        EXPECT_EQ(options.hasImageOutput(), cases[i].imageOutput);
        EXPECT_EQ(options.hasCameraMotion(), cases[i].cameraMotion);
        EXPECT_EQ(options.hasSunDirection(), cases[i].sunDirection);
        EXPECT_EQ(options.hasScript(), cases[i].script);
        EXPECT_EQ(options.hasNetTest(), cases[i].netTest);
        EXPECT_EQ(options.hasNoModules(), cases[i].noModules);
    }
}

TEST(CommandLineValues, TextValueDropsEnclosingQuotesAndEmptyCountsAsNotGiven) {
    struct TextCase {
        std::optional<std::string> given;  // none: option not given
        bool result;
        std::string value;  // the out value afterwards, which starts as "before"
    };
    const std::vector<TextCase> cases = {
        {std::nullopt, false, "before"},
        {"", false, "before"},
        {"s.lua", true, "s.lua"},
        {"\"my script.lua\"", true, "my script.lua"},
        {"\"\"", false, ""},
        {"\"", true, "\""},
        {"\"open", true, "\"open"},
        {"a\"b\"", true, "a\"b\""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.given.value_or("<not given>"));
        CommandLineOptions options;
        std::vector<std::string> arguments;
        if (c.given) arguments = {"--script", *c.given};
        ASSERT_TRUE(parse(options, arguments).accepted);
        std::string value = "before";
        EXPECT_EQ(options.scriptFile(value), c.result);
        EXPECT_EQ(value, c.value);
        std::string viaAlias = "before";
        EXPECT_EQ(CommandLineOptions::getString(options.script, viaAlias), c.result);
        EXPECT_EQ(viaAlias, c.value);
    }
}

TEST(CommandLineValues, NumberNotGivenLeavesTheOutValueAlone) {
    CommandLineOptions options;
    ASSERT_TRUE(parse(options, {"--samples", "0"}).accepted);
    float fov = -1.0f;
    EXPECT_FALSE(getOptionValue(options.camFov, fov));  // default 45 is not a given value
    EXPECT_EQ(fov, -1.0f);
    float exposure = -1.0f;
    EXPECT_FALSE(CommandLineOptions::getFloat(options.imagerExposure, exposure));
    EXPECT_EQ(exposure, -1.0f);
    int samples = -1;
    EXPECT_TRUE(CommandLineOptions::getInt(options.samples, samples));  // given as 0
    EXPECT_EQ(samples, 0);
    unsigned int dpi = 7;
    EXPECT_FALSE(getOptionValue(options.dpi, dpi));
    EXPECT_EQ(dpi, 7u);
}

TEST(CommandLineValues, FileNamesResolveAgainstTheWorkingDirectory) {
    EXPECT_TRUE(fileNameFromArgument("").isEmpty());
    EXPECT_EQ(fileNameFromArgument("/abs/scene.vls").getFullString(), "/abs/scene.vls");
    EXPECT_EQ(fileNameFromArgument("scene.vls").getFullString(), cwdPlus("scene.vls"));
    EXPECT_EQ(fileNameFromArgument("sub/../scene.vls").getFullString(), cwdPlus("scene.vls"));

    CommandLineOptions options;
    ASSERT_TRUE(parse(options, {"-l", "\"mesh.obj\"", "-r", "\"\""}).accepted);
    FileName file("/stale");
    EXPECT_TRUE(CommandLineOptions::getFileName(options.linkMeshNode, file));
    EXPECT_EQ(file.getFullString(), cwdPlus("mesh.obj"));
    EXPECT_FALSE(getOptionFileName(options.relinkMeshNode, file));
    EXPECT_TRUE(file.isEmpty());
    file = FileName("/stale");
    EXPECT_FALSE(getOptionFileName(options.meshNode, file));
    EXPECT_TRUE(file.isEmpty());
}

TEST(CommandLineRelink, SplitsAtTheFirstEqualsAndLaterValuesWin) {
    CommandLineOptions options;
    ASSERT_TRUE(parse(options, {"--relink", "a=b=c", "-R", "n=1.obj", "-R", "n=/abs/2.obj", "-R", "e="}).accepted);
    const RelinkMap map = options.relinkMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("a").getFullString(), cwdPlus("b=c"));
    EXPECT_EQ(map.at("n").getFullString(), "/abs/2.obj");
    EXPECT_TRUE(map.at("e").isEmpty());
}

TEST(CommandLineRelink, ValueWithoutEqualsParsesButTheMapThrows) {
    CommandLineOptions options;
    ASSERT_TRUE(parse(options, {"--relink", "a=b", "--relink", "abc"}).accepted);
    try {
        (void)options.relinkMap();
        FAIL() << "no exception";
    } catch (const TCLAP::ArgParseException& error) {
        EXPECT_EQ(error.error(), "relink: please specify node and file name as \"node=file name\"");
        EXPECT_EQ(error.argId(), " ");  // the id "undefined"
    }
}
