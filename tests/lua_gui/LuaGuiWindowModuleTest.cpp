// A script's window through veltra.gui: a label, a button and a slider in a grid layout, shown modally with
// showWindow, clicked for real while modal, closed with values from a timer; the window functions' failures
// and a mouse callback's error ending the modal call.
#include <functional>

#include "LuaGuiFixture.h"
#include "lua/gui/LuaLabel.h"
#include "lua/gui/LuaWindow.h"
#include "lua/host/LuaArguments.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace Veltra::luaguitest {
namespace {

// Builds a window from a Lua script and drives it while showWindow is still blocking the test. The
// script leaves its components in globals, and the fixture fetches them by name from the Lua
// state. Because showWindow returns only once the window is closed, clicks, checks and the close
// are put on juce timers first, then the call is made, and its results are examined afterwards.
// Delays set the order: the tests that click do so at 200 ms, and a scripted close follows at 400
// ms.
constexpr const char* kWindowScript = R"(
clicks = {}
function pack(...) return {n = select('#', ...), ...} end
local gui = veltra.gui
label = gui.create{type = gui.componentType.LABEL, text = 'Samples', width = 80, height = 24}
button = gui.create{type = gui.componentType.BUTTON, text = 'Go', width = 80, height = 30,
                    callback = function(c, e) clicks[#clicks + 1] = e end}
slider = gui.create{type = gui.componentType.SLIDER, width = 120, height = 24}
g = veltra.gridlayout.create()
g:startSetup()
g:add(label, 1, 1)
g:add(button, 2, 1)
g:add(slider, 3, 1)
g:setColElasticity(2, 0.5)
g:endSetup()
w = gui.create{type = gui.componentType.WINDOW, text = 'Script window', gridLayout = g,
               width = g:getWidth(), height = g:getHeight()}
)";

// A timer stopped with the test, for a close that must not be needed.
class FallbackClose : public juce::Timer {
public:
    explicit FallbackClose(std::function<void()> close) : close_(std::move(close)) {}
    // Stops the timer while close_ still exists, so a test that ends early leaves no callback that
    // would reach into its locals.
    ~FallbackClose() override { stopTimer(); }
    void timerCallback() override {
        // A juce timer repeats until stopped, so stopping before the call makes this a single shot
        // however long close_ takes.
        stopTimer();
        close_();
    }

private:
    std::function<void()> close_;
};

class LuaGuiWindowModuleTest : public LuaGuiTest {
protected:
    void SetUp() override {
        LuaGuiTest::SetUp();
        ASSERT_EQ(run(kWindowScript), "");
    }
    // The script lives in the base fixture, and a derived class's members are destroyed before
    // those of its base. Without the reset here, lookAndFeel would go first.
    void TearDown() override {
        LuaGuiTest::TearDown();
        script.reset();  // the components go before the look-and-feel they were drawn with
    }
    // Leaves the Lua stack as it found it: one push, one pop. The global still refers to the
    // component after the pop.
    LuaComponent* global(const char* name) const {
        lua_getglobal(state(), name);
        LuaComponent* component = checkComponent(state(), -1);
        lua_pop(state(), 1);
        return component;
    }
    juce::Component& widget(const char* name) const { return *global(name)->asComponent(); }
    // std::stoi reads the leading whole number and throws when the text has none, so "nil" fails
    // the test instead of counting as 0.
    int integer(const std::string& expression) const { return std::stoi(evaluate(expression)); }

    testsupport::AppLookAndFeelScope lookAndFeel;  // drawn as in the program's window
};

TEST_F(LuaGuiWindowModuleTest, AClickWhileModalRunsTheCallbackAndCloseReturnsItsValues) {
    bool checked = false;
    // Has to be scheduled before showWindow below, which blocks. The locals captured by reference
    // stay alive because the test is still inside that call when the timer fires.
    juce::Timer::callAfterDelay(200, [&] {
        juce::Component& button = widget("button");
        click(button, button.getWidth() / 2.0f, button.getHeight() / 2.0f);
        // The callback appends its event argument on each call, so "1,1" means one entry, holding
        // event 1.
        EXPECT_EQ(evaluate("#clicks .. ',' .. tostring(clicks[1])"), "1,1") << "BUTTON_CLICK once";
        const int width = integer("g:getWidth()"), height = integer("g:getHeight()");
        EXPECT_EQ(integer("g.columnCount"), 3);
        // The window was made with the layout's own width and height, so these are the limits its
        // cells must stay within.
        for (const char* name : {"label", "button", "slider"}) {
            const juce::Rectangle<int> bounds = widget(name).getBounds();
            EXPECT_GE(bounds.getX(), 0) << name;
            EXPECT_LE(bounds.getRight(), width) << name;
            EXPECT_LE(bounds.getBottom(), height) << name;
        }
        EXPECT_EQ(integer("g.rowCount"), 1);
        // One column each, in the order of their cells.
        EXPECT_LE(widget("label").getRight(), widget("button").getX());
        EXPECT_LE(widget("button").getRight(), widget("slider").getX());
        EXPECT_EQ(dynamic_cast<juce::Label&>(widget("label")).getText().toStdString(), "Samples");
        EXPECT_EQ(evaluate("label.text"), "Samples");
        EXPECT_NE(pixel(button, 4, button.getHeight() / 2), pixel(widget("label"), 2, 2))
            << "the button is drawn over the window's background";
        screenshotOf(*dynamic_cast<LuaWindow*>(global("w")), "lua_gui_script_window");
        // A nested call, made while the outer showWindow is still running. It must raise an error
        // and leave the first modal call undisturbed.
        EXPECT_NE(run("w:showWindow()").find("window is already visible"), std::string::npos);
        checked = true;
    });
    juce::Timer::callAfterDelay(400, [this] { EXPECT_EQ(run("veltra.gui.closeWindow(w, 1, nil, 's')"), ""); });
    // pack counts with select('#'), so the nil in the middle is kept: 1, nil, 's' gives n = 3,
    // where the # operator is not reliable on a table with a hole.
    ASSERT_EQ(run("r = pack(w:showWindow())"), "");
    EXPECT_TRUE(checked);
    EXPECT_EQ(evaluate("r.n .. ',' .. tostring(r[1]) .. ',' .. tostring(r[2]) .. ',' .. tostring(r[3])"),
              "3,1,nil,s");

    // The same window is shown a second time, with the method and module forms swapped: showWindow
    // now comes from veltra.gui and closeWindow from the window.
    juce::Timer::callAfterDelay(100, [this] { EXPECT_EQ(run("w:closeWindow()"), ""); });
    ASSERT_EQ(run("r = pack(veltra.gui.showWindow(w))"), "");
    EXPECT_EQ(evaluate("r.n"), "0") << "a close without values returns none";
}

TEST_F(LuaGuiWindowModuleTest, WindowFunctionsRefuseWrongComponentsAndStates) {
    const char* cases[][2] = {
        {"veltra.gui.showWindow(button)", "wrong component type."},
        {"veltra.gui.closeWindow(label, 1)", "wrong component type."},
        {"veltra.gui.closeWindow(w)", "window is not visible"},
    };
    // run returns the error text, or an empty string on success, so a chunk that wrongly succeeds
    // fails here too.
    for (const auto& [chunk, message] : cases)
        EXPECT_NE(run(chunk).find(message), std::string::npos) << chunk;
}

TEST_F(LuaGuiWindowModuleTest, AMouseCallbackErrorEndsShowWindowAfterTheLoop) {
    ASSERT_EQ(run("bitmap = veltra.gui.create{type = veltra.gui.componentType.BITMAP, x = 10, y = 10, width = 40,\n"
                  "    height = 40, mouseCallback = function() error('mouse failed') end}\n"
                  "mw = veltra.gui.create{type = veltra.gui.componentType.WINDOW, width = 200, height = 100,\n"
                  "    children = {bitmap}}"),
              "");
    juce::Timer::callAfterDelay(200, [this] { click(widget("bitmap"), 20.0f, 20.0f); });
    // Should the error not close the window, the timer closes it and the checks below fail.
    FallbackClose fallback([this] {
        // Does nothing once the window is gone. Otherwise it closes with a value, so showWindow
        // returns normally and the error check fails instead of the test hanging.
        if (widget("mw").isVisible()) run("mw:closeWindow(0)");
    });
    fallback.startTimer(2000);
    // Both statements are in one chunk: reached is assigned only if showWindow returns without
    // raising, so it must still be nil afterwards.
    const std::string error = run("mw:showWindow() reached = true");
    EXPECT_NE(error.find("mouse failed"), std::string::npos) << error;
    EXPECT_EQ(evaluate("reached"), "nil");
    EXPECT_FALSE(widget("mw").isVisible());
}

TEST_F(LuaGuiWindowModuleTest, AnEventCallbackErrorIsPrintedAndTheScriptGoesOn) {
    // Unlike the mouse callback's error, this one must not end the modal call: the window stays
    // open until the timer closes it with 5, and that value still arrives.
    ASSERT_EQ(run("button.callback = function() error('click failed') end"), "");
    juce::Timer::callAfterDelay(200, [this] {
        juce::Component& button = widget("button");
        click(button, button.getWidth() / 2.0f, button.getHeight() / 2.0f);
    });
    juce::Timer::callAfterDelay(400, [this] { run("w:closeWindow(5)"); });
    ASSERT_EQ(run("r = pack(w:showWindow())"), "");
    EXPECT_EQ(evaluate("r[1]"), "5");
    std::string printed;
    // Joins the captured lines so that the search works whichever line holds the heading or the
    // message.
    for (const std::string& line : listener.lines) printed += line + "\n";
    EXPECT_NE(printed.find("Error raised in callback:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("click failed"), std::string::npos) << printed;
}

}  // namespace
}  // namespace Veltra::luaguitest
