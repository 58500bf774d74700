// veltra.gui through the program in a run without a display: "veltra --script gui.lua --no-gui" with no X server
// to reach raises the gui module's display error in the script, and the run ends as a failed script (100)
// instead of aborting inside the toolkit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ApplicationFolder.h"
#include "ProgramRun.h"
#include "testsupport/TempDir.h"

namespace {

using testsupport::ApplicationFolder;

// A display name no X server answers to: the number of neither a server's socket nor its lock file.
std::string absentDisplay() {
    for (int number = 1000;; ++number) {
        const std::string text = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + text) && !std::filesystem::exists("/tmp/.X" + text + "-lock"))
            return ":" + text;
    }
}

// Every function that makes or shows a component refuses with the display error; the plain property tables
// still work; the last, unprotected call ends the script.
constexpr const char* kGuiScript = R"(
local needs = 'The gui module needs a display'
local gui = veltra.gui
local function refused(name, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok and tostring(message):find(needs, 1, true), name .. ': ' .. tostring(message))
end
refused('create', gui.create, {type = gui.componentType.WINDOW})
refused('showWindow', gui.showWindow, nil)
refused('showDialog', gui.showDialog, {type = gui.dialogType.BUTTON_DIALOG, text = 'Go on?'})
refused('gridlayout.create', veltra.gridlayout.create)
local T = gui.createPropertyTable{speed = 1}
T.speed = 2
assert(T.speed == 2)
print('every gui function refused')
gui.create{type = gui.componentType.LABEL, text = 'never shown'}
print('not reached')
)";

TEST(LuaGuiScriptProcess, WithoutADisplayTheScriptGetsTheDisplayErrorAndTheRunFails) {
    ApplicationFolder folder(VELTRA_PROGRAM, VELTRA_RESOURCE_FILE);
    const std::filesystem::path script = folder.folder() / "gui.lua";
    testsupport::writeFileBytes(script, kGuiScript);
    auto environment = folder.environment();
    environment["DISPLAY"] = absentDisplay();
    // print writes log lines, which --verbose sends to standard error.
    const testsupport::ProgramResult result = testsupport::runProgram(
        folder.program(), {"--script", script.string(), "--no-gui", "--verbose"}, environment, 300);
    EXPECT_TRUE(result.exitedWith(100)) << "status " << result.status << "\n" << result.out << result.err;
    EXPECT_NE(result.err.find("every gui function refused"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("gui.lua\"]:16: The gui module needs a display, and this run has none."),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("not reached"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("JUCE Assertion"), std::string::npos) << result.err;
}

}  // namespace
