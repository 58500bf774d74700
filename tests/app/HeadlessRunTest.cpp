// Runs without a window stay off the display: the default factory makes no look-and-feel, only a command line
// that asks for a window selects the desktop factory, and the program renders with no X server to reach.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "StartupFixture.h"
#include "app/AppServiceFactory.h"
#include "app/VeltraApp.h"
#include "testsupport/TempDir.h"

namespace {

using namespace Veltra;

using HeadlessStartup = startuptest::StartupTest;

TEST_F(HeadlessStartup, DefaultFactoryMakesNoLookAndFeel) {
    AppServiceFactory plain;
    EXPECT_EQ(plain.createLookAndFeel(), nullptr);
    ASSERT_TRUE(start({}));
    EXPECT_EQ(veltraApp.lookAndFeel, nullptr);
}

TEST(DesktopFactoryChoice, OnlyRunsThatWantAWindow) {
    struct Case {
        std::vector<std::string> parameters;
        bool window;
    };
    const Case cases[] = {
        {{}, true},
        {{"scene.vls"}, true},
        {{"scene.vls", "-o", "out.png", "--exit"}, false},
        {{"scene.vls", "--output-exr", "out.exr"}, false},
        {{"--benchmark"}, false},
        {{"--script", "run.lua", "--no-gui"}, false},
        {{"--no-gui"}, false},
        {{"--help"}, false},
        {{"--version"}, false},
        {{"--no-such-option"}, false},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& p : c.parameters) text += p + " ";
        SCOPED_TRACE(text);
        EXPECT_EQ(parametersWantWindow(c.parameters), c.window);
    }
    EXPECT_EQ(desktopServiceFactory(), nullptr) << "this test program links no user interface";
}

// Unsets a variable of the test's environment while it lives, so child programs start without it.
class UnsetVariable {
public:
    explicit UnsetVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
        ::unsetenv(name);
    }
    ~UnsetVariable() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(HeadlessProgram, CommandLineRenderNeedsNoDisplay) {
    testsupport::TempDir output;
    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    const std::filesystem::path scene =
        std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
    const std::filesystem::path image = output / "box.png";
    UnsetVariable display("DISPLAY");
    const testsupport::ProgramResult result = testsupport::runProgram(
        folder.program(),
        {scene.string(), "--target-node", "cornell", "--samples", "1", "--film-width", "32", "--film-height", "32",
         "-o", image.string(), "--exit"},
        folder.environment(), 600);
    EXPECT_TRUE(result.exitedWith(0)) << result.out << result.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(image));
    EXPECT_EQ(result.err.find("X Server"), std::string::npos) << result.err;
}

}  // namespace
