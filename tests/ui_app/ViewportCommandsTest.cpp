// The render viewport commands on the live render: the mode toggles of every open viewport, the commands that
// need their viewport and fail without it, the camera preset menu's items and their presets (one undo step; a
// dismissed menu records nothing), the resolution lock with the toolbar state that follows it, and the lock a
// command-line render holds on every viewport until its image is written.
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/CommandLineAutomation.h"
#include "app/CommandLineOptions.h"
#include "app/VeltraApp.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"
#include "render/target/RenderTarget.h"
#include "testsupport/LogCapture.h"
#include "viewport/CameraPresetMenu.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "viewport/RenderViewComponent.h"
#include "viewport/RenderingComponent.h"
#include "viewport/SetBackgroundComponent.h"
#include "widgets/SettingsDialogWindow.h"

namespace commandtest {

namespace {

class ViewportCommands : public CommandTest {
protected:
    std::vector<RenderViewComponent*> viewports() const {
        std::vector<WorkPaneModule*> modules;
        workspace->findModules(80, modules);
        std::vector<RenderViewComponent*> found;
        for (WorkPaneModule* module : modules)
            if (auto* viewport = dynamic_cast<RenderViewComponent*>(module)) found.push_back(viewport);
        return found;
    }
    RenderViewComponent& viewport() const {
        const std::vector<RenderViewComponent*> found = viewports();
        if (found.empty()) throw std::runtime_error("no render viewport in the default layout");
        return *found.front();
    }
};

TEST_F(ViewportCommands, TheModeTogglesSwitchEveryViewportWhileRendering) {
    EXPECT_FALSE(run(93)) << "one viewport is the limit";
    // A second viewport, past the usual limit of one.
    auto& descriptor = const_cast<WorkPaneModuleInfo&>(RenderViewComponent::moduleDescriptor());
    const int32_t limit = descriptor.instanceLimit;
    descriptor.instanceLimit = 2;
    EXPECT_TRUE(run(93));
    descriptor.instanceLimit = limit;
    const std::vector<RenderViewComponent*> both = viewports();
    ASSERT_EQ(both.size(), 2u);
    ASSERT_TRUE(veltraApp.renderTarget->isRendering());

    for (const ViewportInteractionMode expected : {MATERIAL_PICK, NAVIGATE}) {
        EXPECT_TRUE(run(30));
        for (RenderViewComponent* v : both) EXPECT_EQ(v->getView().getInteractionMode(), expected);
    }
    EXPECT_TRUE(run(111));
    for (RenderViewComponent* v : both) EXPECT_EQ(v->getView().getInteractionMode(), FILM_REGION_LASSO);
    screenshot("film-lasso");
    run(111);

    EXPECT_TRUE(run(36));
    ASSERT_FALSE(veltraApp.renderTarget->isRendering());
    EXPECT_TRUE(run(30));
    for (RenderViewComponent* v : both) EXPECT_EQ(v->getView().getInteractionMode(), NAVIGATE) << "nothing rendering";
}

TEST_F(ViewportCommands, TheViewportCommandsNeedTheirViewport) {
    testsupport::LogCapture log;
    EXPECT_FALSE(run(69));
    EXPECT_TRUE(log.contains("RenderView is NULL!"));
    EXPECT_FALSE(runFor(35, workspace.get())) << "another component counts as none";
    EXPECT_FALSE(run(42));
    EXPECT_EQ(log.count("No render view component specified for the command!"), 2);

    RenderViewComponent& v = viewport();
    EXPECT_TRUE(runFor(35, &v));
    EXPECT_TRUE(v.controlsLocked());
    EXPECT_TRUE(runFor(35, &v));
    EXPECT_FALSE(v.controlsLocked()) << "twice: as before";
    EXPECT_TRUE(runFor(69, &v));
}

// A command-line render with an image to write and a window locks every viewport, with its toolbar's lock
// button, until the image is written.
TEST_F(ViewportCommands, ACommandLineRenderWithAWindowLocksTheViewportsUntilItsImageIsWritten) {
    auto& projects = dynamic_cast<ApplicationProjectManager&>(*veltraApp.projectManager);
    const std::string image = (files.path() / "locked.png").string();
    std::vector<std::string> arguments{"veltra", "--target-node", "cornell", "-o", image};
    CommandLineOptions options;
    std::string message;
    ASSERT_TRUE(options.parse(arguments, message)) << message;
    CommandLineOptions* startupOptions = projects.commandLineOptions();
    projects.setCommandLineOptions(&options);
    RenderViewComponent& v = viewport();
    ASSERT_FALSE(v.controlsLocked());
    int code = -1;
    EXPECT_TRUE(renderCommandLineTarget(projects, code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(v.controlsLocked());
    juce::ToolbarItemComponent* lockButton = v.findToolbarItem(35);
    ASSERT_NE(lockButton, nullptr);
    EXPECT_TRUE(lockButton->getToggleState());
    screenshotOf(v, "locked-by-command-line-render");
    EXPECT_TRUE(runLoopUntil([&] { return std::filesystem::exists(image); }, 120000));
    EXPECT_FALSE(v.controlsLocked()) << "the finished render gives the controls back";
    EXPECT_FALSE(lockButton->getToggleState());
    projects.setCommandLineOptions(startupOptions);
}

// The dialog starts from a stored file that has gone from the disk; the use toggle is switched on and Ok
// pressed: neither the path nor the flag changes, and the viewport is refreshed from them.
TEST_F(ViewportCommands, ABackgroundFileThatIsMissingKeepsTheStoredSettings) {
    RenderViewComponent& v = viewport();
    const std::string gone = (files.path() / "gone.png").string();
    settings()->setAttributeValue(A_BACKGROUND_IMAGE_PATH, gone);
    settings()->setAttributeValue(A_USE_BACKGROUND_IMAGE, false);
    bool answered = false;
    std::function<void()> answer = [&] {
        auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
        SetBackgroundComponent* content = nullptr;
        if (dialog != nullptr) {
            std::vector<juce::Component*> open{dialog};
            while (!open.empty() && content == nullptr) {
                juce::Component* next = open.back();
                open.pop_back();
                content = dynamic_cast<SetBackgroundComponent*>(next);
                for (juce::Component* child : next->getChildren()) open.push_back(child);
            }
        }
        if (content == nullptr) {
            juce::Timer::callAfterDelay(50, answer);
            return;
        }
        EXPECT_EQ(content->getSettings().getFullString(), gone);
        content->useToggle().setToggleState(true, juce::dontSendNotification);
        screenshotOf(*dialog, "background-missing-file");
        answered = true;
        dialog->exitModalState(kSettingsDialogOk);
    };
    juce::Timer::callAfterDelay(50, answer);
    EXPECT_TRUE(runFor(42, &v));
    EXPECT_TRUE(answered);
    EXPECT_EQ(settings()->getAttributeValue<std::string>(A_BACKGROUND_IMAGE_PATH), gone);
    EXPECT_FALSE(settings()->getAttributeValue<bool>(A_USE_BACKGROUND_IMAGE)) << "the toggle is not stored";
}

TEST_F(ViewportCommands, ThePresetMenuListsTwelveDirectionsAndOneUndoRestoresTheCamera) {
    std::vector<std::string> texts;
    int separatorAt = -1;
    const juce::PopupMenu menu = cameraPresetMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        if (it.getItem().isSeparator)
            separatorAt = int(texts.size());
        else
            texts.push_back(it.getItem().text.toStdString());
    }
    const std::vector<std::string> expected = {
        "Top View (+y)",   "Bottom View (-y)", "Front View (+z)",     "Back View (-z)",
        "Right View (+x)", "Left View (-x)",   "Look Down (-y)",      "Look Up (+y)",
        "Look Backwards (-z)", "Look Forwards (+z)", "Look Left (-x)", "Look Right (+x)"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(separatorAt, 6);

    Node* camera = veltraApp.renderTarget->cameraNode();
    ASSERT_NE(camera, nullptr);
    ApplicationUndoHistory& history = ApplicationUndoHistory::instance();
    history.reset();
    const Vec3<float> position = camera->pin(P_POSITION)->getFloat3();

    // Each direction by the id its menu entry answers with (the popup itself is the toolkit's: shown from a test
    // process it may close at once when the window system does not count the process as in front). The view
    // presets put the camera on the named side of the scene's centre, looking at it.
    const auto idOf = [&menu](const std::string& text) {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text.toStdString() == text) return it.getItem().itemID;
        return 0;
    };
    struct Case {
        const char* text;
        int axis;
        float side;
    };
    for (const Case& c : {Case{"Front View (+z)", 2, 1.0f}, Case{"Back View (-z)", 2, -1.0f},
                          Case{"Right View (+x)", 0, 1.0f}, Case{"Left View (-x)", 0, -1.0f}}) {
        SCOPED_TRACE(c.text);
        history.reset();
        applyCameraPreset(idOf(c.text));
        EXPECT_TRUE(history.canUndo());
        const Vec3<float> eye3 = camera->pin(P_POSITION)->getFloat3();
        const Vec3<float> centre3 = camera->pin(P_TARGET)->getFloat3();
        const float eye[] = {eye3.x, eye3.y, eye3.z};
        const float centre[] = {centre3.x, centre3.y, centre3.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (axis == c.axis)
                EXPECT_GT((eye[axis] - centre[axis]) * c.side, 0.0f) << "on the named side, axis " << axis;
            else
                EXPECT_NEAR(eye[axis], centre[axis], 1e-4f) << "in line with the centre, axis " << axis;
        }
        EXPECT_TRUE(run(16));
        EXPECT_EQ(camera->pin(P_POSITION)->getFloat3(), position) << "one undo restores the camera";
    }

    // Dismissed: nothing recorded.
    history.reset();
    applyCameraPreset(0);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(camera->pin(P_POSITION)->getFloat3(), position);
}

TEST_F(ViewportCommands, TheResolutionLockFlipsTheSettingAndTheFitLockFollows) {
    RenderViewComponent& v = viewport();
    ASSERT_FALSE(settings()->getAttributeValue<bool>(A_FIT_RESOLUTION));
    juce::ToolbarItemComponent* lock = v.findToolbarItem(34);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->isEnabled()) << "34 is always enabled";
    click(*lock, float(lock->getWidth()) / 2, float(lock->getHeight()) / 2);
    EXPECT_TRUE(settings()->getAttributeValue<bool>(A_FIT_RESOLUTION));
    EXPECT_TRUE(v.getView().isFitLocked());
    EXPECT_TRUE(lock->getToggleState());
    const Vec2<int> resolution = veltraApp.renderTarget->filmSettingsNode()->pin(P_RESOLUTION)->getInt2();
    EXPECT_NE(resolution, (Vec2<int>{64, 64})) << "the film took the view's size";
    screenshot("fit-lock");
    EXPECT_TRUE(runFor(34, &v));
    EXPECT_FALSE(settings()->getAttributeValue<bool>(A_FIT_RESOLUTION));
    EXPECT_FALSE(v.getView().isFitLocked());
    EXPECT_FALSE(lock->getToggleState());
}

}  // namespace

}  // namespace commandtest
