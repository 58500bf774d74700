// The import settings dialog behind the node types' seam: installed with a desktop run's look-and-feel, the
// mesh resource's panel in its scrolling viewport under the resource's title, Ok (Return) applying and Cancel
// (Escape) not, and a volume resource's dialog listing the grids of its own file.
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <openvdb/openvdb.h>

#include "PanelFixture.h"
#include "files/ObjFileMesh.h"
#include "files/VolumeDoubles.h"
#include "geometry/voxel/VdbGridInstances.h"
#include "nodes/Attribute.h"
#include "preferences/GeometryPreferencesPanel.h"
#include "preferences/ImportSettingsDialogRunner.h"
#include "preferences/VolumePreferencesPanel.h"
#include "testsupport/TempDir.h"
#include "widgets/SettingsComponent.h"
#include "workspace/DesktopServiceFactory.h"

namespace prefstest {
namespace {

// Drives a modal dialog from inside its own message loop. A test arms the watcher with whenShown
// and then calls showImportSettings, which does not return until the dialog closes; the watcher's
// timer fires in between and hands the open dialog to the test's action. The order matters, as
// nothing after the blocking call could reach the dialog. The checks after it read the
// AttributeSet that was passed in. SetUp swaps in the desktop runner and TearDown puts the earlier
// one back, so other tests keep theirs.
class ImportSettingsDialog : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // setDialogRunner hands back the runner it replaces, which is kept for TearDown.
        before = SettingsServices::setDialogRunner(&desktopImportSettingsDialogRunner());
    }
    void TearDown() override {
        SettingsServices::setDialogRunner(before);
        PanelTest::TearDown();
    }

    // Runs the action once the modal dialog has shown and stays where the window manager put it; a dialog
    // still open after a while is closed.
    void whenShown(const std::function<void(juce::DialogWindow&, SettingsComponent&)>& action) {
        watcher.action = action;
        // Cleared so that the same watcher can serve a second dialog in one test.
        watcher.acted = false;
        watcher.stable = watcher.ticks = 0;
        watcher.startTimer(50);
    }

    // Polls every 50 ms for the modal dialog. The callback never stops the timer: after the action
    // has run, the ticks still count towards the timeout, so a dialog that an action leaves open
    // is closed too.
    struct Watcher : juce::Timer {
        std::function<void(juce::DialogWindow&, SettingsComponent&)> action;
        juce::Rectangle<int> placed;
        int stable = 0, ticks = 0;
        bool acted = false;
        void timerCallback() override {
            auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
            // 200 ticks of 50 ms are about ten seconds. Ending the modal state lets the blocked
            // showImportSettings return, so the test fails instead of hanging.
            if (++ticks > 200 && dialog != nullptr) dialog->exitModalState(0);
            if (acted || dialog == nullptr || !dialog->isShowing() || dialog->getPeer() == nullptr) return;
            const juce::Rectangle<int> now = dialog->getScreenBounds();
            // Any move or resize starts the count again. Three ticks in a row with unchanged
            // bounds, about 150 ms, count as settled; clicking earlier could miss a control that
            // is still moving.
            stable = now == placed ? stable + 1 : 0;
            placed = now;
            if (stable < 3) return;
            // Set before the action runs, because an action may run the message loop itself and
            // the timer could then enter here a second time.
            acted = true;
            if (auto* settings = dynamic_cast<SettingsComponent*>(dialog->getContentComponent()))
                action(*dialog, *settings);
            else
                dialog->exitModalState(0);
        }
    } watcher;

    SettingsDialogRunner* before = nullptr;
    testsupport::TempDir dir;
};

TEST_F(ImportSettingsDialog, ADesktopRunInstallsTheRunnerWithItsLookAndFeel) {
    // Starts from no runner, so the one found below can only have come from createLookAndFeel.
    SettingsServices::setDialogRunner(nullptr);
    DesktopServiceFactory factory;
    AppLookAndFeel* desktopLook = factory.createLookAndFeel();
    EXPECT_EQ(SettingsServices::dialogRunner(), &desktopImportSettingsDialogRunner());
    factory.destroy(desktopLook);
    EXPECT_EQ(SettingsServices::dialogRunner(), nullptr);
    // The factory's look-and-feel is gone by now, so the fixture's own is installed again for what
    // follows.
    lookAndFeel.install();
}

TEST_F(ImportSettingsDialog, AMeshResourceScrollsItsPanelAndOkAppliesTheEdit) {
    // One triangle with no material library. The temporary stream is closed at the end of this
    // statement, so the file is complete before the mesh is created from it.
    std::ofstream(dir / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ObjFileMesh mesh(PackagedFileName(FileName((dir / "tri.obj").string()), {}), "");
    AttributeSet target(*mesh.settings());
    // Read rather than assumed, so the test holds whichever default the option has: the expected
    // result is simply the opposite.
    const bool diffuse = target.attribute(A_OBJIMP_DIFFUSE).getBool();

    whenShown([this, diffuse](juce::DialogWindow& dialog, SettingsComponent& settings) {
        EXPECT_EQ(dialog.getName(), "Import settings for tri.obj");
        auto* viewport = dynamic_cast<juce::Viewport*>(settings.getContent());
        // A failed ASSERT leaves only this lambda, not the test. The dialog then stays open until
        // the watcher's timeout closes it.
        ASSERT_NE(viewport, nullptr);
        auto* panel = dynamic_cast<GeometryPreferencesPanel*>(viewport->getViewedComponent());
        ASSERT_NE(panel, nullptr);
        // Its first size, the least the dialog takes; the window manager may have grown the dialog since, and
        // all extra room goes to the viewport.
        juce::ComponentBoundsConstrainer* limits = dialog.getConstrainer();
        ASSERT_NE(limits, nullptr);
        const int frameWidth = dialog.getWidth() - settings.getWidth();
        const int frameHeight = dialog.getHeight() - settings.getHeight();
        // Takes the frame and everything around the viewport off the dialog's minimum. With a
        // dialog 900 high, settings 870 and a viewport 820, a minimum of 820 gives 820 - 30 - 50 =
        // 740. Growing the dialog changes neither difference.
        EXPECT_EQ(limits->getMinimumHeight() - frameHeight - (settings.getHeight() - viewport->getHeight()), 740);
        // The least width leaves room for the scroll bar beside the panel, so the bar covers none
        // of it.
        EXPECT_EQ(limits->getMinimumWidth() - frameWidth - (settings.getWidth() - viewport->getWidth()),
                  panel->getWidth() + viewport->getScrollBarThickness());
        ASSERT_NE(panel->objSection(), nullptr) << "a mesh without materials gets every OBJ option";
        EXPECT_EQ(testsupport::textsCutWhenPainted(dialog), "") << "no text of the dialog is cut";
        screenshotOf(dialog, "mesh");
        runLoopFor(300);
        juce::ToggleButton& diffuseToggle = *panel->objSection()->toggleFor(A_OBJIMP_DIFFUSE);
        // Brings the part holding the toggle to the top of the viewport, since a click cannot
        // reach a control that is scrolled out of sight.
        viewport->setViewPosition(0, diffuseToggle.getParentComponent()->getY());
        runLoopFor(50);
        clickToggle(diffuseToggle);
        // Tells a click that missed apart from an edit that Ok failed to apply.
        EXPECT_NE(diffuseToggle.getToggleState(), diffuse) << "the click reached the toggle";
        typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey));
    });
    EXPECT_TRUE(mesh.showImportSettings(&target));
    EXPECT_TRUE(watcher.acted) << "the dialog did not show";
    EXPECT_EQ(target.attribute(A_OBJIMP_DIFFUSE).getBool(), !diffuse);

    whenShown([this](juce::DialogWindow& dialog, SettingsComponent& settings) {
        auto* viewport = dynamic_cast<juce::Viewport*>(settings.getContent());
        ASSERT_NE(viewport, nullptr);
        auto* panel = dynamic_cast<GeometryPreferencesPanel*>(viewport->getViewedComponent());
        ASSERT_NE(panel, nullptr);
        clickToggle(panel->commonSection().loadVertexNormalsToggle());
        (void)dialog;
        typeSystemKey(juce::KeyPress(juce::KeyPress::escapeKey));
    });
    // Still the value from before the dialog: whenShown has only started a timer, which cannot
    // fire until the message loop runs.
    const bool normals = target.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).getBool();
    EXPECT_FALSE(mesh.showImportSettings(&target));
    EXPECT_TRUE(watcher.acted);
    EXPECT_EQ(target.attribute(A_GEOIMP_LOAD_VERTEX_NORMALS).getBool(), normals) << "Cancel changes nothing";
    // Cancel drops the edit of this dialog only; the one applied by the first dialog stays.
    EXPECT_EQ(target.attribute(A_OBJIMP_DIFFUSE).getBool(), !diffuse);
}

TEST_F(ImportSettingsDialog, AVolumeResourceListsTheGridsOfItsOwnFile) {
    // OpenVDB needs its grid types registered before it reads or writes files; calling this more
    // than once does no harm.
    openvdb::initialize();
    openvdb::FloatGrid::Ptr smoke = openvdb::FloatGrid::create();
    // Must differ from "density", or the last check of this test would find a match in the file.
    smoke->setName("smoke");
    openvdb::GridPtrVec grids{smoke};
    openvdb::io::File((dir / "cloud.vdb").string()).write(grids);
    filetest::TestVolume volume(PackagedFileName(FileName((dir / "cloud.vdb").string()), {}), "");
    AttributeSet target(*volume.settings());

    whenShown([this](juce::DialogWindow& dialog, SettingsComponent& settings) {
        EXPECT_EQ(dialog.getName(), "Import settings for cloud.vdb");
        auto* panel = dynamic_cast<VolumePreferencesPanel*>(settings.getContent());
        ASSERT_NE(panel, nullptr);
        // Exactly one entry: the list holds the file's grid and no extra line for "none".
        ASSERT_EQ(panel->absorptionField().getNumItems(), 1);
        EXPECT_EQ(panel->absorptionField().getItemText(0), "smoke");
        EXPECT_FALSE(panel->absorptionField().isTextEditable());
        EXPECT_EQ(testsupport::textsCutWhenPainted(dialog), "") << "no text of the dialog is cut";
        screenshotOf(dialog, "volume");
        click(settings.getOkButton(), 20.0f, 10.0f);
    });
    EXPECT_TRUE(volume.showImportSettings(&target));
    EXPECT_TRUE(watcher.acted);
    // "density" is not in the file: the field showed nothing, and Ok stored that.
    EXPECT_STREQ(target.attribute(A_VOLUME_ABSORPTION_ID).getString(), "");
}

}  // namespace
}  // namespace prefstest
