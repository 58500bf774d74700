// The scriptable window: client size and title, the modal run with WINDOW_SHOW and WINDOW_CLOSE, closes from
// the callback, the close button and outside, Escape, resizing with a grid layout, the children's order,
// a binding error closing the modal window, and the teardown of a script's window, group and grid layout.
#include "LuaGuiFixture.h"
#include "lua/gui/LuaComponentFactory.h"
#include "lua/gui/LuaGridLayout.h"
#include "lua/gui/LuaGroup.h"
#include "lua/gui/LuaWindow.h"
#include "lua/host/LuaArguments.h"

namespace Veltra::luaguitest {
namespace {

// closeWindow(window, result): the window closed with the result, from Lua.
int closeWindow(lua_State* L) {
    // The cast is unchecked, so the first argument has to be a window, as the component passed to
    // the window's own callback is.
    static_cast<LuaWindow*>(checkComponent(L, 1))->close(static_cast<int32_t>(luaL_checkinteger(L, 2)));
    return 0;
}

class LuaWindowTest : public LuaGuiTest {
protected:
    // Owned by the script's environment; the fixture only borrows it.
    LuaWindow* window = nullptr;

    void SetUp() override {
        LuaGuiTest::SetUp();
        lua_register(state(), "closeWindow", &closeWindow);
        ASSERT_EQ(run("events = {}"), "");
        // 16 is the window's number as a component type. The same number stands for WINDOW_SHOW
        // where the callbacks below compare events.
        window = static_cast<LuaWindow*>(makeLuaComponent(&environment(), 16));
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // A test that stops early can leave the window on screen; it is closed while the script
        // and its callback still exist.
        if (window != nullptr && window->isVisible()) window->close(LuaWindow::kNoValues);
        LuaGuiTest::TearDown();
    }
    // Starts from the record the window holds, so updates add up: a test can set size and children
    // first and the callback later without losing either.
    bool apply(const std::function<void(LuaProperties&)>& edit) {
        LuaProperties record = window->properties();
        edit(record);
        return window->setProperties(record);
    }
    // The window's "callback": every event noted, then the chunk's own code (c and e in scope).
    bool applyCallback(const std::string& body = "") {
        // The event is noted before the body runs, so a close made in the body adds its own event
        // after the one that led to it.
        const int callback = reference("function(c, e) events[#events + 1] = e " + body + " end");
        return apply([&](LuaProperties& r) { r.property("callback").setValue(LuaValue(LuaFunctionRef{callback})); });
    }
    // The bounds go into the label's record only. The label gets a parent when a test passes it to
    // setChildren and applies the window's record.
    TooltipLabel* child(int x, int y, int width, int height) {
        TooltipLabel* label = make<TooltipLabel>(7);
        LuaProperties record = label->properties();
        record.property("x").setValue(LuaValue(int32_t{x}));
        record.property("y").setValue(LuaValue(int32_t{y}));
        record.property("width").setValue(LuaValue(int32_t{width}));
        record.property("height").setValue(LuaValue(int32_t{height}));
        label->setProperties(record);
        return label;
    }
    // The order of the list matters: later children lie above earlier ones.
    static void setChildren(LuaProperties& record, std::initializer_list<LuaComponent*> list) {
        LuaValueArray values(list.size(), LuaValue::COMPONENT);
        size_t k = 0;
        for (LuaComponent* component : list) values.set(k++, LuaValue(component));
        record.property("children").setArrayValue(values);
    }
    static void setSize(LuaProperties& record, int width, int height) {
        record.property("width").setValue(LuaValue(int32_t{width}));
        record.property("height").setValue(LuaValue(int32_t{height}));
    }
};

TEST_F(LuaWindowTest, TheClientIsAtLeastTheMinimumWindowSize) {
    struct Case {
        int width, height, clientWidth, clientHeight;
    };
    // Width and height are limited separately, from 128 up to kMaxClientSize: 100 x 20 becomes 128
    // x 128, 300 x 50 becomes 300 x 128, and a negative width ends at 128 too.
    for (const Case& c : {Case{100, 20, 128, 128}, Case{300, 50, 300, 128}, Case{-5, 400, 128, 400},
                          Case{200, 90000, 200, LuaWindow::kMaxClientSize}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ASSERT_TRUE(apply([&](LuaProperties& r) { setSize(r, c.width, c.height); }));
        EXPECT_EQ(window->getWidth(), c.clientWidth);
        // The toolkit keeps a window within its display: a taller client shows at most its height.
        if (c.clientHeight <= 1000) {
            EXPECT_EQ(window->getHeight(), c.clientHeight);
        }
        // The native title bar lies outside the component, so the window's own size is the client
        // size and the content covers all of it.
        EXPECT_EQ(window->content().getBounds(), window->getLocalBounds());
        EXPECT_EQ(window->width(), c.width) << "the record keeps the script's values";
        EXPECT_EQ(window->height(), c.height);
    }
    EXPECT_TRUE(window->isUsingNativeTitleBar());
    EXPECT_EQ(window->getContentComponent(), &window->content());
}

TEST_F(LuaWindowTest, TheTitleIsTheTextNeverTheName) {
    ASSERT_TRUE(apply([](LuaProperties& r) { r.property("name").setValue(LuaValue("scriptWindow")); }));
    // The name went into the record, but the title still shows the default text; it changes only
    // with the "text" property.
    EXPECT_EQ(window->getName(), "Window Title");
    ASSERT_TRUE(apply([](LuaProperties& r) { r.property("text").setValue(LuaValue("Export")); }));
    EXPECT_EQ(window->getName(), "Export");
    EXPECT_FALSE(window->isVisible()) << "an update does not show the window";
}

TEST_F(LuaWindowTest, ACloseInWindowShowReturnsWithoutALoop) {
    ASSERT_TRUE(applyCallback("if e == 16 then closeWindow(c, 7) end"));
    bool loopRan = false;
    // A probe: any message loop that runs would deliver this and set the flag, so a false flag
    // after runModal shows that no loop was entered.
    juce::MessageManager::callAsync([&] { loopRan = true; });
    EXPECT_EQ(window->runModal(), 7);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(evaluate("table.concat(events, ',')"), "16,15") << "WINDOW_CLOSE inside the WINDOW_SHOW callback";
    EXPECT_FALSE(window->isVisible());
    // Delivers the probe now, while the local flag it refers to still exists.
    runLoopFor(10);
}

TEST_F(LuaWindowTest, TheCloseRequestGivesNoValues) {
    TooltipLabel* first = child(10, 10, 120, 20);
    TooltipLabel* second = child(10, 40, 120, 20);
    first->setText("first child", juce::dontSendNotification);
    second->setText("second child", juce::dontSendNotification);
    ASSERT_TRUE(apply([&](LuaProperties& r) {
        setSize(r, 240, 80);
        setChildren(r, {first, second});
        r.property("text").setValue(LuaValue("Close me"));
    }));
    ASSERT_TRUE(applyCallback());
    juce::Component::SafePointer<LuaWindow> shown(window);
    // Queued first because runModal blocks; the modal loop delivers it once the window is up.
    juce::MessageManager::callAsync([this, shown] {
        if (shown != nullptr) {
            screenshotOf(*shown);
            // This is the call a native window makes when the user closes it, so the whole path
            // from the close button is exercised, not just close().
            if (auto* peer = shown->getPeer()) peer->handleUserClosingWindow();
        }
    });
    EXPECT_EQ(window->runModal(), LuaWindow::kNoValues);
    EXPECT_EQ(evaluate("table.concat(events, ',')"), "16,15");
}

TEST_F(LuaWindowTest, EscapeLeavesTheWindowOpen) {
    ASSERT_TRUE(applyCallback());
    bool openAfterEscape = false;
    // Escape is sent by two routes, as a system key at 150 ms and straight to the window's peer at
    // 300 ms. The check at 450 ms comes after both.
    juce::Timer::callAfterDelay(150, [this] { typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey)); });
    juce::Timer::callAfterDelay(300, [this] {
        if (auto* peer = window->getPeer()) peer->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    });
    juce::Timer::callAfterDelay(450, [this, &openAfterEscape] {
        openAfterEscape = window->isVisible();
        window->close(3);
    });
    // The 3 comes from the last timer, so neither Escape ended the modal run before it.
    EXPECT_EQ(window->runModal(), 3);
    EXPECT_TRUE(openAfterEscape);
}

TEST_F(LuaWindowTest, AModalStateEndedFromOutsideReturnsNoValues) {
    // This first run leaves a result of 5 behind, to show that the second run does not pick it up.
    ASSERT_TRUE(applyCallback("if e == 16 then closeWindow(c, 5) end"));
    EXPECT_EQ(window->runModal(), 5);
    // Replaces the closing callback with one that only notes events, so that the second run stays
    // open until the message below ends it.
    ASSERT_TRUE(applyCallback());
    // Ends the modal state without going through close(). The 9 is not passed on either: runModal
    // gives kNoValues.
    juce::MessageManager::callAsync([this] { window->exitModalState(9); });
    EXPECT_EQ(window->runModal(), LuaWindow::kNoValues) << "not the result of the earlier close";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LuaWindowTest, AShownWindowIsNotShownAgain) {
    // -1 marks "not run", so the 0 expected at the end can only come from the nested call.
    int nested = -1;
    juce::MessageManager::callAsync([this, &nested] {
        // Runs inside the outer modal loop. As the window is already shown, the nested call
        // returns at once, and the close after it then ends the outer run with 4.
        nested = window->runModal();
        window->close(4);
    });
    ASSERT_TRUE(applyCallback());
    EXPECT_EQ(window->runModal(), 4);
    EXPECT_EQ(nested, 0);
}

TEST_F(LuaWindowTest, AResizableWindowResizesTheGridOnly) {
    auto* layout = new LuaGridLayout();
    // The layout is handed to the environment, and the test does not delete it.
    environment().addGridLayout(layout);
    TooltipLabel* placed = child(10, 10, 80, 20);
    ASSERT_TRUE(apply([&](LuaProperties& r) {
        setSize(r, 300, 200);
        setChildren(r, {placed});
        r.property("gridLayout").setValue(LuaValue(static_cast<LuaGridLayout*>(layout)));
        r.property("resizable").setValue(LuaValue(true));
    }));
    EXPECT_TRUE(window->isResizable());
    EXPECT_EQ(window->gridLayout(), layout);
    EXPECT_EQ(layout->getParentComponent(), &window->content());
    EXPECT_EQ(layout->getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    // Resizes the window directly, as a user's drag would, without touching the record. The
    // content and the grid follow, while the placed child keeps its bounds and the record its 300
    // x 200.
    window->setSize(350, 250);
    EXPECT_EQ(layout->getBounds(), juce::Rectangle<int>(0, 0, 350, 250));
    EXPECT_EQ(window->content().getBounds(), juce::Rectangle<int>(0, 0, 350, 250));
    EXPECT_EQ(placed->getBounds(), juce::Rectangle<int>(10, 10, 80, 20));
    EXPECT_EQ(window->width(), 300);
    EXPECT_EQ(window->height(), 200);
}

TEST_F(LuaWindowTest, LaterChildrenLieAboveEarlierOnesAndAboveTheGrid) {
    auto* layout = new LuaGridLayout();
    environment().addGridLayout(layout);
    // The two labels overlap: this one covers x 10 to 109 and y 10 to 49, the next x 50 to 149 and
    // y 20 to 59. The point (60, 30) used below lies in both, so the one found there is the one on
    // top.
    TooltipLabel* below = child(10, 10, 100, 40);
    TooltipLabel* above = child(50, 20, 100, 40);
    ASSERT_TRUE(apply([&](LuaProperties& r) {
        setSize(r, 200, 150);
        setChildren(r, {below, above});
        r.property("gridLayout").setValue(LuaValue(static_cast<LuaGridLayout*>(layout)));
    }));
    juce::Component& content = window->content();
    // In JUCE a higher child index lies nearer the front.
    EXPECT_LT(content.getIndexOfChildComponent(layout), content.getIndexOfChildComponent(below));
    EXPECT_LT(content.getIndexOfChildComponent(below), content.getIndexOfChildComponent(above));
    EXPECT_EQ(content.getComponentAt(60, 30), above);
    EXPECT_EQ(below->getBounds(), juce::Rectangle<int>(10, 10, 100, 40));

    // A later update that drops a child leaves it in place.
    ASSERT_TRUE(apply([&](LuaProperties& r) { setChildren(r, {above}); }));
    EXPECT_EQ(below->getParentComponent(), &content);
}

TEST_F(LuaWindowTest, AWindowIsRefusedAsAChild) {
    LuaWindow* other = static_cast<LuaWindow*>(makeLuaComponent(&environment(), 16));
    EXPECT_FALSE(apply([&](LuaProperties& r) { setChildren(r, {other}); }));
    LuaGroup* group = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
    LuaProperties record = group->properties();
    setChildren(record, {window});
    // One cell for one child, so the grid's size gives no reason to refuse; what remains is the
    // window as a child.
    record.property("cols").setValue(LuaValue(int32_t{1}));
    record.property("rows").setValue(LuaValue(int32_t{1}));
    EXPECT_FALSE(group->setProperties(record));
}

TEST_F(LuaWindowTest, ABindingErrorClosesTheModalWindow) {
    BindableToggle* toggle = make<BindableToggle>();
    // Level 0 keeps Lua from putting a position before the message, which lets the test compare
    // the text exactly.
    ASSERT_TRUE(environment().addBinding(toggle, "checked", reference("{['__veltra.shadow'] = {}}"), "on",
                                         reference("function() error('bad binding', 0) end")));
    ASSERT_TRUE(apply([&](LuaProperties& r) {
        setSize(r, 200, 100);
        setChildren(r, {toggle});
    }));
    ASSERT_TRUE(applyCallback());
    // The synchronous notification runs the failing binding within this message, and so inside the
    // modal loop.
    juce::MessageManager::callAsync([toggle] { toggle->setToggleState(true, juce::sendNotificationSync); });
    EXPECT_EQ(window->runModal(), LuaWindow::kNoValues);
    // A close caused by an error still gives the callback its WINDOW_CLOSE.
    EXPECT_EQ(evaluate("table.concat(events, ',')"), "16,15");
    std::string message;
    // The error does not come out of runModal; it stays pending in the environment until it is
    // taken here.
    ASSERT_TRUE(environment().takePendingGuiError(message));
    EXPECT_EQ(message, "bad binding");
}

// A script's window holding a group of three and a grid layout, made parent-first or child-first, is torn
// down with the script without a leak or a use after free (the sanitizer build checks).
class LuaGuiTeardown : public LuaGuiTest, public testing::WithParamInterface<bool> {};

TEST_P(LuaGuiTeardown, WindowGroupAndGridLayoutGoWithTheScript) {
    const bool parentFirst = GetParam();
    LuaWindow* window = nullptr;
    LuaGroup* group = nullptr;
    // Whether the environment destroys components in the order they were made or in reverse, one
    // of the two runs meets the parents before their children.
    if (parentFirst) {
        window = static_cast<LuaWindow*>(makeLuaComponent(&environment(), 16));
        group = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
    }
    TooltipLabel* labels[] = {make<TooltipLabel>(7), make<TooltipLabel>(7), make<TooltipLabel>(7)};
    auto* layout = new LuaGridLayout();
    environment().addGridLayout(layout);
    if (!parentFirst) {
        group = static_cast<LuaGroup*>(makeLuaComponent(&environment(), 6));
        window = static_cast<LuaWindow*>(makeLuaComponent(&environment(), 16));
    }
    // The nesting is window, group, three labels: the group lays its labels out in one row of
    // three, and the window holds both the group and the grid layout.
    LuaProperties groupRecord = group->properties();
    LuaValueArray three(3, LuaValue::COMPONENT);
    for (size_t k = 0; k < 3; ++k) three.set(k, LuaValue(static_cast<LuaComponent*>(labels[k])));
    groupRecord.property("children").setArrayValue(three);
    groupRecord.property("rows").setValue(LuaValue(int32_t{1}));
    groupRecord.property("cols").setValue(LuaValue(int32_t{3}));
    ASSERT_TRUE(group->setProperties(groupRecord));
    LuaProperties windowRecord = window->properties();
    LuaValueArray one(1, LuaValue::COMPONENT);
    one.set(0, LuaValue(static_cast<LuaComponent*>(group)));
    windowRecord.property("children").setArrayValue(one);
    windowRecord.property("gridLayout").setValue(LuaValue(static_cast<LuaGridLayout*>(layout)));
    ASSERT_TRUE(window->setProperties(windowRecord));
    // The window is really shown and closed once, so that the teardown covers one that has been on
    // the desktop.
    juce::MessageManager::callAsync([window] { window->close(LuaWindow::kNoValues); });
    EXPECT_EQ(window->runModal(), LuaWindow::kNoValues);
    // Destroys the script here instead of in TearDown, so the loop can run once more afterwards
    // and deliver messages still queued from the destroyed components. The raw pointers above must
    // not be used from here on.
    script.reset();
    runLoopFor(10);
}

INSTANTIATE_TEST_SUITE_P(Orders, LuaGuiTeardown, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Names the two runs in the test output; GoogleTest accepts only
                             // letters, digits and underscores here.
                             return info.param ? "ParentFirst" : "ChildFirst";
                         });

}  // namespace
}  // namespace Veltra::luaguitest
