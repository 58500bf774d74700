// "Show the license" (command 29) under a window manager: the viewer in a modal dialog (no title, the dialog
// background, resizable without a corner resizer), closed by a real click on OK and by the Escape key; the
// command returns true.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/CommandBodyTable.h"
#include "app/ResourceRecordTable.h"
#include "app/VeltraApp.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "nodetypes/services/ResourceRecords.h"
#include "widgets/LicenseComponent.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "workspace/DesktopServices.h"

namespace {

using namespace Veltra;

constexpr int32_t kShowLicenseCommand = 29;

class LicenseCommand : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previousSource_ = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        ASSERT_TRUE(loadResourceDataFile(error, FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        installDesktopServices();
    }
    void TearDown() override {
        GuiTest::TearDown();
        removeDesktopServices();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource_);
    }

    // Runs the command; once its dialog has shown and stays where the window manager put it, the action runs
    // in the dialog's modal loop. A dialog still open after a while is closed.
    bool run(const std::function<void(juce::DialogWindow&, LicenseComponent&)>& action) {
        struct Watcher : juce::Timer {
            std::function<void(juce::DialogWindow&, LicenseComponent&)> action;
            juce::Rectangle<int> placed;
            int stable = 0, ticks = 0;
            bool acted = false;
            void timerCallback() override {
                auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
                if (++ticks > 200 && dialog != nullptr) dialog->exitModalState(-1);
                if (acted || dialog == nullptr || !dialog->isShowing() || dialog->getPeer() == nullptr) return;
                auto* viewer = dynamic_cast<LicenseComponent*>(dialog->getContentComponent());
                if (viewer == nullptr) return;
                const juce::Rectangle<int> now = dialog->getScreenBounds();
                stable = now == placed ? stable + 1 : 0;
                placed = now;
                if (stable < 3) return;
                acted = true;
                action(*dialog, *viewer);
            }
        } watcher;
        watcher.action = action;
        watcher.startTimer(50);
        const bool result = veltraApp.executeCommand(kShowLicenseCommand);
        EXPECT_TRUE(watcher.acted) << "the dialog did not show";
        EXPECT_LE(watcher.ticks, 200) << "the dialog did not close";
        return result;
    }

    testsupport::AppLookAndFeelScope lookAndFeel_;

private:
    ResourceRecordSource* previousSource_ = nullptr;
};

}  // namespace

TEST_F(LicenseCommand, ARealClickOnOkClosesTheDialog) {
    ASSERT_NE(CommandBodyTable::instance().find(kShowLicenseCommand), nullptr);
    EXPECT_TRUE(run([this](juce::DialogWindow& dialog, LicenseComponent& viewer) {
        EXPECT_EQ(dialog.getName(), "");
        EXPECT_EQ(dialog.getBackgroundColour(), lookAndFeel_.getDialogBackgroundColour());
        EXPECT_TRUE(dialog.isResizable());
        for (juce::Component* child : dialog.getChildren())
            EXPECT_EQ(dynamic_cast<juce::ResizableCornerComponent*>(child), nullptr) << "no corner resizer";
        EXPECT_EQ(viewer.licenseText().getText(),
                  juce::String::fromUTF8(reinterpret_cast<const char*>(
                                             resourceRecordTable[ResourceRecordIndex::kLicenceText].data),
                                         resourceRecordTable[ResourceRecordIndex::kLicenceText].size));
        screenshotOf(dialog);
        // The pointer rests on the button before the press, as a person's would (the window manager may still
        // be moving the dialog: the pointer follows the button until the button sees it).
        juce::TextButton& ok = viewer.okButton();
        for (int tries = 0; tries < 20 && !ok.isMouseOver(); ++tries) {
            systemPointer(ok, 75.0f, 12.0f);
            runLoopFor(100);
        }
        ASSERT_TRUE(ok.isMouseOver()) << "the pointer did not reach the button";
        systemButton(true);
        runLoopFor(30);
        systemButton(false);
        runLoopFor(30);
    }));
}

TEST_F(LicenseCommand, EscapeClosesTheDialog) {
    EXPECT_TRUE(run([this](juce::DialogWindow&, LicenseComponent&) {
        typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
    }));
}
