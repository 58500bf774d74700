// The application's start-up and shut-down with a factory that makes the look-and-feel: it is the default
// before the resource data file is read and goes after the windows, and no window of the toolkit's animator
// outlives the shut-down.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/VeltraApp.h"
#include "app/FileChoosers.h"
#include "nodes/Node.h"
#include "widgets/AppLookAndFeel.h"
#include "widgets/StatusBarProgressRunner.h"
#include "widgets/ToolkitFileChooser.h"
#include "workspace/DesktopServiceFactory.h"

namespace {

using namespace Veltra;

// The recording factory, with the desktop factory's look-and-feel.
class LookAndFeelFactory : public startuptest::RecordingFactory {
public:
    bool defaultWhenServicesStart = false;

    AppLookAndFeel* createLookAndFeel() override {
        events.push_back("+LookAndFeel");
        return desktop_.createLookAndFeel();
    }
    void destroy(AppLookAndFeel* service) override {
        events.push_back("-LookAndFeel");
        desktop_.destroy(service);
    }
    ChangeManager* createChangeManager() override {
        defaultWhenServicesStart = dynamic_cast<AppLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
        return RecordingFactory::createChangeManager();
    }
    using RecordingFactory::destroy;

private:
    DesktopServiceFactory desktop_;
};

class LookAndFeelStartup : public startuptest::StartupTest {
protected:
    LookAndFeelStartup() { setAppServiceFactory(&lookAndFeelFactory); }
    ~LookAndFeelStartup() override { veltraApp.shutdown(); }

    std::ptrdiff_t position(const std::string& event) const {
        const auto& events = lookAndFeelFactory.events;
        return std::find(events.begin(), events.end(), event) - events.begin();
    }

    LookAndFeelFactory lookAndFeelFactory;
};

TEST_F(LookAndFeelStartup, InstalledBeforeTheServicesAndDeletedAfterTheWindow) {
    lookAndFeelFactory.folder = factory.folder;
    lookAndFeelFactory.makeWindowAndClipboard = true;
    ASSERT_TRUE(start({}));
    EXPECT_TRUE(lookAndFeelFactory.defaultWhenServicesStart);
    ASSERT_NE(veltraApp.lookAndFeel, nullptr);
    EXPECT_EQ(&getAppLookAndFeel(), veltraApp.lookAndFeel);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), veltraApp.lookAndFeel);

    veltraApp.shutdown();
    EXPECT_EQ(veltraApp.lookAndFeel, nullptr);
    EXPECT_EQ(dynamic_cast<AppLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the deleted look-and-feel is no longer the default";
    ASSERT_LT(position("-Window"), position("-LookAndFeel"));
    EXPECT_LT(position("-ChangeManager"), position("-LookAndFeel"));
    EXPECT_LT(position("+LookAndFeel"), position("+ChangeManager"));
}

// Without a resource data file the start-up stops at the read: the look-and-feel made before it is shown the
// failure and then deleted.
TEST_F(LookAndFeelStartup, MadeBeforeTheResourceDataFileIsRead) {
    std::filesystem::remove(folder / "veltra.dat");
    lookAndFeelFactory.folder = factory.folder;
    bool defaultAtFailure = false;
    class Probe : public MessageBoxPresenter {
    public:
        explicit Probe(bool& seen) : seen_(seen) {}
        void show(const std::string& title, const std::string&, juce::Component*, int) override {
            if (title == "Binary Data Failure")
                seen_ = dynamic_cast<AppLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
        }

    private:
        bool& seen_;
    } probe(defaultAtFailure);
    MessageBoxPresenter* previous = setMessageBoxPresenter(&probe);
    EXPECT_FALSE(start({}));
    setMessageBoxPresenter(previous);
    EXPECT_TRUE(defaultAtFailure);
    EXPECT_EQ(lookAndFeelFactory.events, (std::vector<std::string>{"+LookAndFeel", "-LookAndFeel"}));
    EXPECT_EQ(veltraApp.lookAndFeel, nullptr);
}

// The desktop start-up installs the toolkit's file chooser, which asks the local preference whether the dialog is
// the platform's own; the shut-down takes it away again.
TEST_F(LookAndFeelStartup, InstallsTheFileChooserThatFollowsThePreference) {
    lookAndFeelFactory.folder = factory.folder;
    ASSERT_TRUE(start({}));
    EXPECT_NE(dynamic_cast<ToolkitFileChooser*>(installedVeltraFileChooser()), nullptr);
    Node* preferences = veltraApp.localPreferences();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(ToolkitFileChooser::usesNativeDialog()) << "on by default";
    preferences->attributes().attribute(A_USE_NATIVE_FILE_DIALOG).setBool(false);
    EXPECT_FALSE(ToolkitFileChooser::usesNativeDialog());
    veltraApp.shutdown();
    EXPECT_EQ(installedVeltraFileChooser(), nullptr);
    EXPECT_FALSE(ToolkitFileChooser::usesNativeDialog()) << "without preferences the toolkit's own";
}

// The desktop start-up runs tasks with progress on worker threads with a status-bar item; the shut-down
// restores the headless runner.
TEST_F(LookAndFeelStartup, InstallsTheStatusBarProgressRunner) {
    const auto installedRunner = [] {
        ProgressRunner* runner = setProgressRunner(nullptr);
        setProgressRunner(runner);
        return runner;
    };
    lookAndFeelFactory.folder = factory.folder;
    ASSERT_TRUE(start({}));
    EXPECT_NE(dynamic_cast<StatusBarProgressRunner*>(installedRunner()), nullptr);
    veltraApp.shutdown();
    EXPECT_EQ(installedRunner(), nullptr);
}

// A window still fading when the program quits (a drop's drag image fades in the toolkit's animator) goes with
// the shut-down: left to the toolkit, it would be taken down after the display had closed.
TEST_F(LookAndFeelStartup, TakesDownWindowsStillFading) {
    lookAndFeelFactory.folder = factory.folder;
    ASSERT_TRUE(start({}));
    juce::Desktop& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();
    {
        juce::Component dragImage;
        dragImage.setSize(40, 40);
        dragImage.addToDesktop(juce::ComponentPeer::windowIgnoresMouseClicks | juce::ComponentPeer::windowIsTemporary);
        dragImage.setVisible(true);
        desktop.getAnimator().fadeOut(&dragImage, 60000);
    }
    ASSERT_TRUE(desktop.getAnimator().isAnimating());
    ASSERT_EQ(desktop.getNumComponents(), windowsBefore + 1) << "the fading copy of the image stays on the desktop";
    veltraApp.shutdown();
    EXPECT_FALSE(desktop.getAnimator().isAnimating());
    EXPECT_EQ(desktop.getNumComponents(), windowsBefore);
}

}  // namespace
