// A script render in the program: "veltra scene --script render.lua --no-gui" renders the bundled Cornell box
// (a small film, 16 samples) through veltra.render.start with both callbacks, and the script checks the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "testsupport/RunTool.h"
#include "testsupport/TempDir.h"

namespace {

using testsupport::ApplicationFolder;
using testsupport::TempDir;

// The probe node exists only to reach the graph that owns it, which is the loaded scene, and it is
// destroyed before anything renders. The limits of 16 samples and 32 x 24 pixels keep the run
// short, and the later asserts check these same numbers. The callback must see fewer samples than
// the maximum, so the result that reaches 16 may come only as the return value of start. A failing
// assert ends the script before it prints "render ok".
constexpr const char* kRenderScript = R"(
local probe = veltra.node.create{type = veltra.NT_FLOAT}
local scene = probe.graphOwner
probe:destroy()
local rt = scene:findFirstNode(veltra.NT_RENDERTARGET, true)
assert(rt, "no render target")
rt:getInputNode(veltra.P_KERNEL):setPinValue(veltra.P_MAX_SAMPLES, 16)
rt:getInputNode(veltra.P_FILM_SETTINGS):setPinValue(veltra.P_RESOLUTION, {32, 24})
local states, calls = {}, 0
local result = veltra.render.start{renderTargetNode = rt, maxRenderTime = 600,
  callback = function(r)
    calls = calls + 1
    assert(r.samples < r.maxSamples, "the callback got the result that reached the limit")
  end,
  statisticsCallback = function(s) states[#states + 1] = s.renderState end}
assert(result.samples >= 16, "samples " .. tostring(result.samples))
assert(type(result.image) == "userdata", "no image")
local rendering = false
for _, state in ipairs(states) do rendering = rendering or state == 1 end
assert(rendering, "no statistics while rendering")
local statistics = veltra.render.getRenderResultStatistics()
assert(statistics.size[1] == 32 and statistics.size[2] == 24, "film size")
do
  local size = veltra.image.getProperties(result.image).size
  assert(size[1] == 32 and size[2] == 24, "image size")
  veltra.image.save(result.image, arg[1])
  print("saved")
end
print("render ok")
)";

// The script judges the render from inside, and the test then judges the run by its exit code, its
// log and the saved PNG.
TEST(LuaRenderScriptProcess, RendersTheCornellBoxToItsSampleLimit) {
    TempDir dir;
    testsupport::writeFileBytes(dir / "render.lua", kRenderScript);
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const std::string png = (dir / "result.png").string();
    // The path after -a reaches the script as arg[1], the file it saves the image to.
    const std::vector<std::string> arguments{std::string(VELTRA_SAMPLES_FOLDER) + "/cornell_box/cornell_box.vls",
                                             "--script", (dir / "render.lua").string(), "-a", png, "--no-gui",
                                             "--verbose"};
    const testsupport::ProgramResult result =
        testsupport::runProgram(folder.program(), arguments, folder.environment());
    EXPECT_TRUE(result.exitedWith(0)) << "status " << result.status << "\n" << result.out << result.err;
    // print writes log lines, which --verbose sends to standard error.
    EXPECT_NE(result.err.find("render ok"), std::string::npos) << result.out << result.err;
    // The script prints this line only after image.save has returned, so it tells a failed save
    // from a later failure.
    EXPECT_NE(result.err.find("saved"), std::string::npos) << result.err;
    EXPECT_NE(testsupport::runTool("pngcheck '" + png + "'").find("OK"), std::string::npos);
}

}  // namespace
