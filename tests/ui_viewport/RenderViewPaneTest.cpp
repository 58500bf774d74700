// The "Render viewport" pane: the status line's texts as a table, and the pane on a live render of the bundled
// Cornell box (64 x 64, the CPU device) with its toolbar: the descriptor, the toolbar states while rendering,
// paused, locked and stopped, the interaction mode operations, the choice boxes' selections, the render button,
// the scene counters and device name on the status line, the GPU memory popup and the layout with the time strip.
#include <filesystem>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/ApplicationProject.h"
#include "app/ModuleRegistry.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "nodes/Project.h"
#include "render/target/RenderTarget.h"
#include "widgets/ToolbarComboBox.h"
#include "widgets/WorkPaneToolbar.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/RenderPassesStatusComponent.h"
#include "viewport/RenderViewComponent.h"
#include "viewport/RenderImageConversion.h"
#include "viewport/RenderingComponent.h"
#include "viewport/SimpleRenderComponent.h"
#include "widgets/StatusBarView.h"
#include "viewport/TimeComponent.h"

namespace {

using namespace Veltra;

// ---- the status line's texts ----

RenderResultStatistics paneStatistics(RenderState state, uint32_t samples, uint32_t maximum) {
    // Both halves of a status line test start from this. Fields it leaves alone keep their
    // defaults, so a test sets only the times, speeds and region counts it checks.
    RenderResultStatistics s;
    s.renderState = state;
    s.beautySamplesPerPixel = samples;
    s.beautyMaxSamplesPerPixel = maximum;
    return s;
}

TEST(RenderViewStatusText, NumbersAndCountersInTheLinesFormats) {
    // 3726 s is 1 h, 2 min and 6 s. Each part is padded to two digits, so zero still gives a full
    // clock text.
    EXPECT_EQ(statustext::durationText(3726), "01:02:06");
    EXPECT_EQ(statustext::durationText(36000), "10:00:00");
    EXPECT_EQ(statustext::durationText(0), "00:00:00");
    // 12.345 is cut to one decimal, while 1.5 is padded to two.
    EXPECT_EQ(statustext::speedText(12.345), "12.3");
    EXPECT_EQ(statustext::speedText(1.5), "1.50");
    EXPECT_EQ(statustext::speedText(123.456), "123.456");

    // Counters left at zero give no text. The others each end with a comma and a space, so the
    // device text can follow directly, and a single mesh takes the singular word.
    SceneCounters one;
    one.meshes = 1;
    one.triangles = 12;
    EXPECT_EQ(statustext::counterText(one), "12 tri., 1 mesh, ");
    SceneCounters two;
    two.meshes = 2;
    two.textures = 3;
    two.spheres = 1;
    EXPECT_EQ(statustext::counterText(two), "3 tex., 1 sph., 2 meshes, ");
    EXPECT_EQ(statustext::counterText(SceneCounters()), "");

    struct DeviceCase {
        std::vector<std::string> names;
        uint32_t failed;
        std::string text;
        StatusTone tone;
    };
    // With no names the text is an error, one name is shown as it is, and several become a count.
    // The tone depends on how many of them failed: a part is a WARNING, all of them an ERROR,
    // which is why one failure on the single "CPU" is already an ERROR.
    const DeviceCase devices[] = {
        {{}, 0, "no CUDA GPUs", StatusTone::ERROR},
        {{"CPU"}, 0, "CPU", StatusTone::NORMAL},
        {{"CPU"}, 1, "CPU (failed)", StatusTone::ERROR},
        {{"a", "b", "c"}, 0, "3 GPUs", StatusTone::NORMAL},
        {{"a", "b", "c"}, 2, "3 GPUs (2 failed)", StatusTone::WARNING},
        {{"a", "b"}, 2, "2 GPUs (all failed)", StatusTone::ERROR},
    };
    for (const DeviceCase& c : devices) {
        const StatusText t = statustext::deviceText(c.names, c.failed);
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.tone, c.tone) << c.text;
    }

    // Sizes are given in bytes and shown in MB of 2^20 bytes: 4096 << 20 reads as 4096. A used or
    // usable size of zero shows as a dash instead of a number.
    DeviceMemoryUsage memory;
    memory.total = 4096ull << 20;
    EXPECT_EQ(statustext::memoryText(memory, 0), "\xE2\x80\x93/\xE2\x80\x93/4096 MB") << "two dashes and the total";
    // (3 << 20) / 2 is 1572864 bytes, which is 1.5 MB and so checks the decimal.
    memory.used = (3ull << 20) / 2;
    EXPECT_EQ(statustext::memoryText(memory, 2048ull << 20), "1.5/2048/4096 MB");
    // The right half joins counters, devices and memory in this order. Its tone is the one of the
    // device part, here the ERROR of an empty device list.
    const StatusText right = statustext::rightText(one, {}, 0, memory, 2048ull << 20);
    EXPECT_EQ(right.text, "12 tri., 1 mesh, no CUDA GPUs, 1.5/2048/4096 MB");
    EXPECT_EQ(right.tone, StatusTone::ERROR);

    // The last argument is the out-of-core limit and the one before it the amount in use. With a
    // limit of 0 the line is left out even though 1 MB is in use.
    const std::string popup = statustext::memoryPopupText(memory, 0, 1ull << 20, 0);
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
    // tests below use the same form.
    EXPECT_EQ(popup.rfind("GPU Memory:\n \xE2\x80\xA2 Used: 1.5MB\n", 0), 0u) << popup;
    EXPECT_EQ(popup.find("Out of core"), std::string::npos) << "no out-of-core line without a limit";
    EXPECT_NE(statustext::memoryPopupText(memory, 0, 1ull << 20, 2ull << 20).find("Out of core memory used: 1.0/2.0MB"),
              std::string::npos);
}

TEST(RenderViewStatusText, TheLeftHalfFollowsTheRenderState) {
    const RenderResultStatistics stopped;
    EXPECT_EQ(statustext::leftText(stopped, stopped, RENDER_PASS_BEAUTY), "") << "nothing rendering: an empty left half";

    // The live statistics are ahead of those of the image on screen: 8 samples are in the shown
    // image, 12 are rendered and 64 are the goal, which gives "8/12/64".
    RenderResultStatistics live = paneStatistics(RENDER_STATE_RENDERING, 12, 64);
    live.beautySamplesPerSecond = 12.345e6;
    // The fractions are treated differently: 3725.6 s of elapsed time shows as 01:02:06, the next
    // full second, while the estimate of 36000.9 s drops its fraction and shows as 10:00:00.
    live.renderTime = 3725.6;
    live.estimatedRenderTime = 36000.9;
    RenderResultStatistics image = paneStatistics(RENDER_STATE_RENDERING, 8, 64);
    EXPECT_EQ(statustext::leftText(live, image, RENDER_PASS_BEAUTY), "8/12/64 s/px, 12.3 Ms/sec, 01:02:06/10:00:00 (rendering...)");
    live.regionSamplesPerPixel = 2.5;
    EXPECT_EQ(statustext::leftText(live, image, RENDER_PASS_BEAUTY).rfind("[2.5] 8/12/64", 0), 0u);
    // Back to zero, so the bracketed region count does not lead the texts compared from here on.
    live.regionSamplesPerPixel = 0;

    // The info figures for pass ids from 1000.
    live.infoSamplesPerPixel = 3;
    live.infoMaxSamplesPerPixel = 5;
    live.infoSamplesPerSecond = 1.5e6;
    image.infoSamplesPerPixel = 2;
    // For this pass the counts and the speed must come from the info fields. The beauty fields
    // still hold 8, 12 and 64, so a mix-up would show in the text.
    EXPECT_EQ(statustext::leftText(live, image, RENDER_PASS_INFO_OFFSET).rfind("2/3/5 s/px, 1.50 Ms/sec, ", 0), 0u);

    // Once finished, the live count of 12 and the speed disappear, although both are still set in
    // the statistics. Only the image's count and the maximum remain.
    live.renderState = RENDER_STATE_FINISHED;
    image = paneStatistics(RENDER_STATE_FINISHED, 64, 64);
    EXPECT_EQ(statustext::leftText(live, image, RENDER_PASS_BEAUTY), "64/64 s/px, 01:02:06 (finished)") << "no estimate once finished";
    live.renderState = RENDER_STATE_PAUSED;
    image.renderState = RENDER_STATE_PAUSED;
    EXPECT_EQ(statustext::leftText(live, image, RENDER_PASS_BEAUTY), "64/64 s/px, 01:02:06/10:00:00 (paused)");
    // Only the live statistics change here, the image's stay at PAUSED. The word in brackets
    // therefore has to come from the live state.
    live.renderState = RENDER_STATE_PAUSING;
    EXPECT_NE(statustext::leftText(live, image, RENDER_PASS_BEAUTY).find(" (pausing...)"), std::string::npos);
}

// ---- the pane on a live render ----

const std::filesystem::path kPaneScene = std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";
// Side of the square film in pixels. It is passed on the command line in SetUp and used again to
// find a point inside the image in the drop test.
constexpr int kPaneSide = 64;

// Lets the pane fixture hold the startup fixture as a plain member. The empty TestBody makes the
// class concrete, and the using lines open the members that SetUp needs. GoogleTest does not run
// the SetUp or TearDown of such a member, so the owning fixture starts and shuts down the
// application itself.
struct PaneStartup : startuptest::StartupTest {
    void TestBody() override {}
    using StartupTest::error;
    using StartupTest::factory;
    using StartupTest::start;
};

// Only the time span matters here: two seconds starting at zero give the scene something to scrub
// over. Applying and writing do nothing.
class PaneSpanAnimator : public AttributeAnimator {
public:
    void apply(const float&, bool, Attribute&) override {}
    std::pair<float, float> timeSpan() const override { return {0.0f, 2.0f}; }
    uint32_t changeCount(float, float) const override { return 1; }
    void writeXml(std::ostream&, uint32_t, const char*) const override {}
};

// The toolbar above the pane, as the pane host lays them out.
class PaneWithToolbar : public juce::Component {
public:
    // The pane and its toolbar are added as children without a transfer of ownership, and the pane
    // is kept by reference. The fixture owns the pane and removes this host first.
    explicit PaneWithToolbar(RenderViewComponent& pane) : pane_(pane) {
        addAndMakeVisible(*pane.toolbar());
        addAndMakeVisible(pane);
    }
    // The toolbar takes the top 30 pixels and the pane the rest, so the 700 x 330 host of makePane
    // leaves a pane of 700 x 300.
    void resized() override {
        pane_.toolbar()->setBounds(0, 0, getWidth(), 30);
        pane_.setBounds(0, 30, getWidth(), getHeight() - 30);
    }

private:
    RenderViewComponent& pane_;
};

class RenderViewPane : public testsupport::GuiTest {
protected:
    // If an assertion fails here, GoogleTest skips the test body but still calls TearDown, which
    // therefore has to cope with a pane and host that were never made.
    void SetUp() override {
        GuiTest::SetUp();
        // Has to be set before start, which brings up the devices.
        app.factory.realDevices = true;
        ASSERT_TRUE(app.start({kPaneScene.string(), "--target-node", "cornell", "--samples", "2", "--film-width",
                               std::to_string(kPaneSide), "--film-height", std::to_string(kPaneSide)}))
            << app.error;
        // start alone does not mean that there is an image, so the message loop runs until the
        // first tonemapped result exists. The long limit leaves room for slow machines.
        ASSERT_TRUE(runLoopUntil([] { return veltraApp.renderTarget->getTonemapResult() != nullptr; }, 300000))
            << "no image arrived";
    }
    // The order matters: the host refers to the pane, and the pane works with the application's
    // render target, so both are gone before the application shuts down.
    void TearDown() override {
        GuiTest::TearDown();
        host.reset();
        pane.reset();
        veltraApp.shutdown();
    }

    // Makes the pane through the factory of its module descriptor, the way a module is created,
    // and takes ownership of the result. Tests that need certain project settings write them
    // before this call, so that the pane starts with them.
    void makePane() {
        const WorkPaneModuleInfo& descriptor = RenderViewComponent::moduleDescriptor();
        pane.reset(dynamic_cast<RenderViewComponent*>(descriptor.factory(descriptor)));
        ASSERT_NE(pane, nullptr);
        host = std::make_unique<PaneWithToolbar>(*pane);
        show(*host, 700, 330);
    }
    // Looked up on each call instead of being stored, so it follows the manager's current project.
    Node* settings() const { return AppServices::projectManager()->currentProject()->projectSettings(); }
    // A missing id throws with its number, so the test ends with a readable reason instead of
    // using a null pointer.
    juce::ToolbarItemComponent& item(int id) {
        juce::ToolbarItemComponent* found = pane->findToolbarItem(id);
        if (found == nullptr) throw std::runtime_error("no toolbar item " + std::to_string(id));
        return *found;
    }
    // The cast to a reference throws std::bad_cast if the item exists but is no combo box.
    ToolbarComboBox& box(int id) { return dynamic_cast<ToolbarComboBox&>(item(id)); }

    // Members are destroyed from the bottom up, so the look and feel outlives the host and the
    // pane even if TearDown did not reset them.
    PaneStartup app;
    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<RenderViewComponent> pane;
    std::unique_ptr<PaneWithToolbar> host;
};

TEST_F(RenderViewPane, TheToolbarFollowsTheRenderTheLockAndTheMode) {
    EXPECT_NE(ModuleRegistry::instance().findModuleInfo(80), nullptr) << "module 80 is registered";
    EXPECT_EQ(RenderViewComponent::moduleDescriptor().name, "Render viewport");
    // Both attributes are written before the pane exists. The selections checked below thus come
    // from reading the project, not from a later change.
    settings()->setAttributeValue(A_SUBSAMPLING, int32_t(2));
    settings()->setAttributeValue(A_CLAY_MODE, int32_t(1));
    makePane();
    RenderTarget& target = *veltraApp.renderTarget;
    juce::Array<int> ids;
    pane->getDefaultToolbarItemIds(ids);
    // A fixed total, so adding or removing a default toolbar item needs a change here too.
    EXPECT_EQ(ids.size(), 33);
    EXPECT_EQ(box(74).getSelectedItemId(), 82);
    EXPECT_EQ(box(73).getSelectedItemId(), 86);
    EXPECT_EQ(box(75).getSelectedItemId(), 87) << "the project's priority 2 is high";
    screenshot("rendering");

    // Rendering, unlocked, with pixels.
    ASSERT_TRUE(runLoopUntil([&] { return target.getTonemapResult() && holdsPixels(*target.getTonemapResult()); },
                             300000));
    // The state is refreshed by hand, so the checks do not depend on when the pane would do it by
    // itself.
    pane->updateToolbarState();
    // A tonemapped result exists: copy, save and export are there too.
    for (int id : {69, 36, 37, 38, 35, 42, 30, 31, 32, 33, 43, 46, 111, 44, 45, 47, 39, 40, 41})
        EXPECT_TRUE(item(id).isEnabled()) << id;
    EXPECT_TRUE(item(34).isEnabled()) << "the resolution lock is always there";
    EXPECT_EQ(item(47).getTooltip(), "Start render");
    // While rendering, item 47 is on. The pause part below expects it off and item 38 on instead.
    EXPECT_TRUE(item(47).getToggleState());

    // The modes: a toggle switches, a second one returns to NAVIGATE.
    EXPECT_TRUE(pane->toggleInteractionMode(OBJECT_PICK));
    pane->updateToolbarState();
    EXPECT_TRUE(item(31).getToggleState());
    EXPECT_FALSE(pane->toggleInteractionMode(OBJECT_PICK));
    EXPECT_EQ(pane->getView().getInteractionMode(), NAVIGATE);

    // Locked: the focus mode ends, the object mode stays, the fit lock goes.
    pane->toggleInteractionMode(FOCUS_PICK);
    // The lock drops FOCUS_PICK at once, without an update of the toolbar. Unlocking does not
    // bring it back, so the next step has to choose its mode anew.
    pane->setControlsLocked(true);
    EXPECT_EQ(pane->getView().getInteractionMode(), NAVIGATE);
    pane->setControlsLocked(false);
    pane->toggleInteractionMode(OBJECT_PICK);
    // Set while the controls are unlocked, so that the following lock has something to clear.
    pane->getView().setFitLock(true);
    pane->setControlsLocked(true);
    EXPECT_TRUE(pane->controlsLocked());
    EXPECT_EQ(pane->getView().getInteractionMode(), OBJECT_PICK);
    EXPECT_FALSE(pane->getView().isFitLocked());
    pane->updateToolbarState();
    // These would change the image or its settings and are off while locked. Item 35 has to stay
    // enabled, as it shows the lock and is on now.
    for (int id : {36, 37, 32, 33, 111, 73, 74, 44, 45}) EXPECT_FALSE(item(id).isEnabled()) << id;
    for (int id : {35, 30, 31, 75}) EXPECT_TRUE(item(id).isEnabled()) << id;
    EXPECT_TRUE(item(35).getToggleState());
    pane->setControlsLocked(false);

    // Paused: the focus and target picks wait, the pause button shows.
    target.pauseRendering();
    pane->updateToolbarState();
    EXPECT_TRUE(item(38).getToggleState());
    EXPECT_FALSE(item(47).getToggleState());
    EXPECT_FALSE(item(32).isEnabled());
    EXPECT_FALSE(item(33).isEnabled());
    // Item 36 was disabled under the lock. That it is enabled here shows that a pause blocks less
    // than the lock does.
    EXPECT_TRUE(item(36).isEnabled());
    target.continueRendering();

    // Stopped: the render button follows the selection (which itself starts no render here).
    settings()->setAttributeValue(A_RENDER_RENDERTARGET_NODES, false);
    target.stop();
    // The render may run on for a moment after stop, so the loop waits for its end before the
    // stopped state is checked.
    ASSERT_TRUE(runLoopUntil([&] { return !target.isRendering(); }, 5000));
    // From here on updateToolbarState is not called any more: the stop notification and the
    // selection changes have to refresh the buttons by themselves.
    pane->onRenderStop();
    EXPECT_FALSE(item(69).isEnabled());
    EXPECT_FALSE(item(47).isEnabled());
    EXPECT_EQ(item(47).getTooltip(), "Select a node to render.");
    ChangeManager& changes = *AppServices::changeManager();
    Node* renderTargetNode = target.renderTargetNode();
    ASSERT_NE(renderTargetNode, nullptr);
    // With the attribute switched off above, selecting the render target node only arms the
    // button. The check of isRendering below proves that no render began.
    changes.selectItem(renderTargetNode, false, true);
    EXPECT_EQ(changes.selectedItemCount(), 1u);
    EXPECT_FALSE(target.isRendering());
    EXPECT_TRUE(item(47).isEnabled());
    EXPECT_EQ(item(47).getTooltip(), juce::String("Render ") + renderTargetNode->name().c_str());
    // Without a selection there is nothing to render, so the button has to go off again.
    changes.clearSelection();
    EXPECT_FALSE(item(47).isEnabled());
}

TEST_F(RenderViewPane, SubsamplingThreeSelectsNoEntry) {
    // Neither 3 nor 7 has an entry in its box. The boxes then show no selection at all instead of
    // a wrong one, while box 75, whose setting is untouched, still shows its own.
    settings()->setAttributeValue(A_SUBSAMPLING, int32_t(3));
    settings()->setAttributeValue(A_CLAY_MODE, int32_t(7));
    makePane();
    EXPECT_FALSE(box(74).showsSelection());
    EXPECT_FALSE(box(73).showsSelection());
    EXPECT_TRUE(box(75).showsSelection());
    // A refresh must not fill in a default entry either.
    pane->updateToolbarState();
    EXPECT_FALSE(box(74).showsSelection());
}

TEST_F(RenderViewPane, TheStatusLineShowsTheSceneAndTheDeviceAndOpensTheMemoryPopup) {
    makePane();
    RenderTarget& target = *veltraApp.renderTarget;
    ASSERT_TRUE(runLoopUntil([&] { return pane->getView().getDisplay().renderImage().isValid(); }, 300000));
    // Called directly, so that counters and texts are current at this point and not only after the
    // next notification.
    pane->onNewStatistics();
    EXPECT_GT(pane->sceneCounters().triangles, 0u);
    // Tied to the contents of the sample scene: a change to its objects changes this number.
    EXPECT_EQ(pane->sceneCounters().meshes, 2u) << "the box mesh and the sphere";
    const StatusText right = pane->statusRightText();
    ASSERT_NE(veltraApp.renderDeviceManager, nullptr);
    ASSERT_NE(veltraApp.renderDeviceManager->device(0), nullptr);
    const std::string deviceName = veltraApp.renderDeviceManager->device(0)->name();
    EXPECT_NE(right.text.find(" tri., "), std::string::npos) << right.text;
    // The device name sits between the counters and the memory figures. It is read from the device
    // manager because it differs from machine to machine.
    EXPECT_NE(right.text.find(" meshes, " + deviceName + ", "), std::string::npos) << right.text;
    EXPECT_EQ(right.tone, StatusTone::NORMAL);
    EXPECT_NE(pane->statusLeftText(), "");
    screenshot("status");

    // A click on the status line opens the popup; a click while it is open opens no other.
    const int lineY = pane->statusLineTop() + 7;
    // The timer callbacks below write these through references. They stay valid because the test
    // waits for the popup to close before it goes on.
    std::string shownText;
    int modalWhileOpen = 0, modalAfterSecondClick = 0;
    // Runs once the popup shows (the click's events may take a while to arrive).
    std::function<void()> whenOpen;
    int polls = 0;
    // Looks every 50 ms for the popup, about 200 times or 10 s at most, which fits in the 15 s
    // wait below. After that whenOpen runs anyway and reports the missing popup.
    std::function<void()> poll = [&] {
        if (!pane->isMemoryPopupOpen() && ++polls < 200) {
            juce::Timer::callAfterDelay(50, poll);
            return;
        }
        // A short extra delay, so the menu is laid out before its text is read and a screenshot is
        // taken.
        juce::Timer::callAfterDelay(100, whenOpen);
    };
    // Does all checks that need the open popup and then closes it. Running from a timer, it gets
    // its turn even if the click that opens the menu does not return before the menu closes.
    whenOpen = [&] {
        modalWhileOpen = juce::ModalComponentManager::getInstance()->getNumModalComponents();
        if (juce::Component* menu = juce::Component::getCurrentlyModalComponent()) {
            // Searches the menu's components recursively for a label. It is a std::function
            // because a plain lambda cannot call itself by name.
            std::function<void(juce::Component&)> find = [&](juce::Component& c) {
                if (auto* label = dynamic_cast<juce::Label*>(&c)) shownText = label->getText().toStdString();
                for (juce::Component* child : c.getChildren()) find(*child);
            };
            find(*menu);
            screenshotOf(*menu, "popup");
        }
        EXPECT_TRUE(pane->isMemoryPopupOpen());
        // Without an open popup the second press would open one instead of testing that it opens
        // none.
        if (!pane->isMemoryPopupOpen()) return;
        // The event is built by hand and given straight to mouseDown, since JUCE keeps ordinary
        // mouse input away from components behind a modal one.
        const juce::MouseEvent second(juce::Desktop::getInstance().getMainMouseSource(), {20.0f, float(lineY)},
                                      juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      pane.get(), pane.get(), juce::Time::getCurrentTime(), {20.0f, float(lineY)},
                                      juce::Time::getCurrentTime(), 1, false);
        pane->mouseDown(second);
        modalAfterSecondClick = juce::ModalComponentManager::getInstance()->getNumModalComponents();
        // Closing the menu is also what lets the waiting loop of the test finish.
        juce::PopupMenu::dismissAllActiveMenus();
    };
    // Scheduled before the click, so the polling already runs when the popup appears.
    juce::Timer::callAfterDelay(50, poll);
    // The window system's pointer where the press is, so the menu that opens under it stays.
    systemPointer(*pane, 20, float(lineY));
    click(*pane, 20, float(lineY));
    // The popup also counts as closed before it has opened, so the first condition is needed to
    // wait for a complete opening and closing.
    ASSERT_TRUE(runLoopUntil([&] { return modalWhileOpen > 0 && !pane->isMemoryPopupOpen(); }, 15000));
    EXPECT_EQ(shownText.rfind("GPU Memory:\n", 0), 0u) << shownText;
    EXPECT_GE(modalWhileOpen, 1);
    // A second menu would raise the number of modal components above the first count.
    EXPECT_EQ(modalAfterSecondClick, modalWhileOpen);
    EXPECT_FALSE(pane->isMemoryPopupOpen());

    // A click above the line opens nothing.
    bool menuAbove = false;
    // dismissAllActiveMenus returns true only if a menu was open, so it serves as the probe and
    // cleans up as well. It fires after 200 ms, within the 300 ms that the loop runs below.
    juce::Timer::callAfterDelay(200, [&] { menuAbove = juce::PopupMenu::dismissAllActiveMenus(); });
    // lineY is 7 pixels below the top of the line, so 10 less is 3 pixels above it.
    pane->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {20.0f, float(lineY - 10)},
                                     juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, pane.get(),
                                     pane.get(), juce::Time::getCurrentTime(), {20.0f, float(lineY - 10)},
                                     juce::Time::getCurrentTime(), 1, false));
    runLoopFor(300);
    EXPECT_FALSE(menuAbove);

    // Stopped: no left text, the memory text with two dashes.
    target.stop();
    ASSERT_TRUE(runLoopUntil([&] { return !target.isRendering(); }, 5000));
    // The statistics after the stop clear the scene counters, so the right half now begins with
    // the device name.
    pane->onNewStatistics();
    EXPECT_EQ(pane->statusLeftText(), "");
    EXPECT_EQ(pane->sceneCounters().meshes, 0u);
    // The devices' memory of the moment, nothing usable.
    const std::string stoppedRight = pane->statusRightText().text;
    EXPECT_EQ(stoppedRight.rfind(deviceName + ", ", 0), 0u) << stoppedRight;
    // The middle figure depends on the machine: either a plain 0 or the dash for no value.
    EXPECT_TRUE(stoppedRight.find("/0/") != std::string::npos || stoppedRight.find("\xE2\x80\x93/") != std::string::npos)
        << stoppedRight;
}

TEST_F(RenderViewPane, AnAnimatedSceneShowsTheTimeStripAboveTheStatusLine) {
    makePane();
    // The passes status takes room only while it is visible. Its height is measured instead of
    // assumed.
    const int p = pane->getPassesStatus().isVisible() ? pane->getPassesStatus().getHeight() : 0;
    EXPECT_FALSE(pane->getTimeSlider().isVisible());
    EXPECT_EQ(pane->statusLineTop(), pane->getHeight() - 15 - p);
    auto* project = dynamic_cast<ApplicationProject*>(AppServices::projectManager()->currentProject());
    ASSERT_NE(project, nullptr);
    // The empty first argument means that no earlier animator is replaced, the new one is just
    // added.
    project->rootGraph()->replaceAnimator(
        {}, RefPtr<AttributeAnimator>(new PaneSpanAnimator()));
    ASSERT_TRUE(runLoopUntil([&] { return pane->getTimeSlider().isVisible(); }, 3000)) << "the strip shows";
    // The strip takes the bottom 30 pixels and pushes the 15 pixel status line up by as much: in a
    // pane 300 high its top goes from 285 - p to 255 - p.
    EXPECT_EQ(pane->statusLineTop(), pane->getHeight() - 15 - 30 - p);
    EXPECT_EQ(pane->getTimeSlider().getBounds(), juce::Rectangle<int>(0, pane->getHeight() - 30, pane->getWidth(), 30));
    // The view gives up the room: it ends exactly where the status line begins.
    EXPECT_EQ(pane->getView().getBottom(), pane->statusLineTop());
    screenshot("animated");
}

TEST_F(RenderViewPane, TheFitLockGivesTheFilmTheViewsSize) {
    settings()->setAttributeValue(A_FIT_RESOLUTION, true);
    makePane();
    EXPECT_TRUE(pane->getView().isFitLocked());
    EXPECT_EQ(pane->getView().getZoom(), 1.0f);
    // The film counts pixels of the screen, the components logical units. With a scale of 1.5 a
    // 700 wide pane would need a film 1050 wide.
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const Vec2<int> resolution = veltraApp.renderTarget->filmSettingsNode()->pin(P_RESOLUTION)->getInt2();
    EXPECT_EQ(resolution, (Vec2<int>{juce::roundToInt(float(pane->getWidth()) * scale),
                                     juce::roundToInt(float(pane->getView().getHeight()) * scale)}));
}

// A drag of a new diffuse material.
class PaneDiffuseSource : public NodeDragSource {
public:
    // The node is made in the owner that the drop hands in. Its name is what the status bar check
    // below looks for.
    NodeItem* createItem(NodeItemOwner* owner, Vec2<float> position) override {
        return owner->createNode(NT_MAT_DIFFUSE, 3, "pane diffuse", true, true, position);
    }
};

TEST_F(RenderViewPane, AMaterialDroppedOnTheBoxShowsOnTheWindowsStatusBar) {
    StatusBarView bar;
    makePane();
    ASSERT_TRUE(runLoopUntil([&] { return pane->getView().getDisplay().renderImage().isValid(); }, 300000));
    PaneDiffuseSource source;
    // Registers a pointer to a local object, so it has to be cleared again before the test ends.
    // The drop itself carries no source component.
    NodeDragSource::setCurrent(&source);
    SimpleRenderComponent& display = pane->getView().getDisplay();
    // The 64 x 64 image is centred in the display, so this is the point (32, 40) of the image. In
    // a display 700 wide, x is 318 + 32 = 350.
    const juce::Point<int> wall((display.getWidth() - kPaneSide) / 2 + 32, (display.getHeight() - kPaneSide) / 2 + 40);
    pane->getView().itemDropped({NodeDragSource::kNodeDescription, nullptr, wall});
    NodeDragSource::setCurrent(nullptr);
    // Only the beginning is compared, since the rest names the input that was hit.
    EXPECT_EQ(bar.messageLabel().getText().toStdString().rfind("Dropped pane diffuse on material input ", 0), 0u)
        << bar.messageLabel().getText();
}

}  // namespace
