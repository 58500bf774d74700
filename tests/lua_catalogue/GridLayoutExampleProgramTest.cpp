// The example script that ends the "gridlayout" description, cut out of the catalogue and run through the
// built program as a person would run it (veltra --script, on the display): its window shows a title and two
// buttons. A few lines before it record the components it makes, report them once the window is up (the
// test then saves a screenshot of the screen) and close the window.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "ScreenCapture.h"
#include "lua/host/LuaApiRegistry.h"
#include "testsupport/TempDir.h"

namespace Veltra::cataloguetest {
namespace {

constexpr const char* kExampleIntro = "shows it in a window:\n\n";

// Runs before the example: records what gui.create makes, reports it once the window shows and closes the
// window a moment later with a value the example prints.
constexpr const char* kObserver = R"(local made = {}
local create = veltra.gui.create
veltra.gui.create = function(properties)
  local component = create(properties)
  made[#made + 1] = component
  return component
end
local report, closer
report = veltra.timer.create(1, function()
  report:stop()
  local parts = {}
  for _, component in ipairs(made) do
    parts[#parts + 1] = component.type .. ":" .. tostring(component.text)
  end
  print("SHOWN " .. table.concat(parts, ","))
  closer = veltra.timer.create(2, function() closer:stop(); made[#made]:closeWindow("closed") end)
end)
)";

std::string exampleScript() {
    const std::string& text = LuaApiRegistry::instance().findModule("gridlayout").description;
    const size_t intro = text.rfind(kExampleIntro);
    return intro == std::string::npos ? std::string() : text.substr(intro + std::strlen(kExampleIntro));
}

// The pixels that differ from the top left corner of the screen.
size_t drawnPixels(const ScreenPicture& picture) {
    size_t differing = 0;
    for (size_t at = 0; at + 2 < picture.rgb.size(); at += 3)
        if (picture.rgb[at] != picture.rgb[0] || picture.rgb[at + 1] != picture.rgb[1] ||
            picture.rgb[at + 2] != picture.rgb[2])
            ++differing;
    return differing;
}

juce::File saveScreenshot(const ScreenPicture& picture, const std::string& name) {
    juce::Image image(juce::Image::RGB, picture.width, picture.height, false);
    size_t at = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x, at += 3)
            image.setPixelAt(x, y, juce::Colour(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]));
    const juce::File file = juce::File(VELTRA_GUI_SCREENSHOT_DIR).getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return file;
}

TEST(GridLayoutExample, RunsThroughTheProgramAndShowsATitleAndTwoButtons) {
    const std::string example = exampleScript();
    ASSERT_NE(example.find("showWindow()"), std::string::npos) << example;

    testsupport::ApplicationFolder folder{VELTRA_PROGRAM, VELTRA_RESOURCE_FILE};
    // The log goes to standard error, which is not buffered, so the report arrives while the window shows.
    testsupport::writeFileBytes(folder.folder() / "veltra_log_flags.txt", "logToStdout=2\n");
    const std::filesystem::path script = folder.folder() / "gridlayout-example.lua";
    testsupport::writeFileBytes(script, std::string(kObserver) + example);

    // The folder's runs have no display; this one shows its window on the tests' own.
    auto environment = folder.environment();
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    environment["DISPLAY"] = display;
    testsupport::RunningProgram program(folder.program(), {"--script", script.string(), "--no-gui"}, environment);
    ASSERT_TRUE(program.started());
    const bool shown = program.waitForOutput("SHOWN ", 240, true);
    // The window system may show the window's pixels a moment after the toolkit reports it showing.
    ScreenPicture picture = captureScreen();
    for (int attempt = 0; attempt < 10 && drawnPixels(picture) < 100; ++attempt) {
        juce::Thread::sleep(100);
        picture = captureScreen();
    }
    const testsupport::ProgramResult result = program.finish(120);
    ASSERT_TRUE(shown) << result.out << result.err;
    ASSERT_GT(picture.width, 0);
    const juce::File screenshot = saveScreenshot(picture, "GridLayoutExample");
    EXPECT_TRUE(screenshot.existsAsFile());

    // TITLE_COMPONENT is 15, BUTTON 2, WINDOW 16.
    EXPECT_NE(result.err.find("SHOWN 15:Keep the changes?,2:Yes,2:No,16:Grid layout"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("answer: closed"), std::string::npos) << result.err;
    EXPECT_TRUE(result.exitedWith(0)) << result.out << result.err;

    // Text and buttons were drawn: not every pixel has the colour of the corner.
    EXPECT_GT(drawnPixels(picture), 100u);
}

}  // namespace
}  // namespace Veltra::cataloguetest
