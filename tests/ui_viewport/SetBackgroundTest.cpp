// The background image dialog: the read-only path field, "Browse..." through a chooser double (an existing
// file ticks the toggle, a cancel keeps everything), the "File error" alert for a missing file, and an empty
// starting name.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DialogDoubles.h"
#include "guitestsupport/GuiTest.h"
#include "testsupport/TempDir.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"
#include "viewport/SetBackgroundComponent.h"

namespace {

using namespace Veltra;
using workspace_test::QueuedChooser;
using workspace_test::RecordingPresenter;

// Stands for a chooser whose file vanished before it was opened.
class MissingFileBackground : public SetBackgroundComponent {
public:
    using SetBackgroundComponent::SetBackgroundComponent;
    ::FileName answer;

protected:
    ::FileName chooseImageFile() override { return answer; }
};

class SetBackgroundTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        existing = folder.str() + "/sky.png";
        // The content is no image on purpose: the dialog accepts the file because it exists, and
        // these tests never need it decoded.
        juce::File(existing).replaceWithText("not really a png");
    }
    // The dialog is a local of the test body and already destroyed when this runs, so nothing here
    // may use it through the backdrop.
    void TearDown() override {
        GuiTest::TearDown();
        backdrop.reset();
    }
    // The backdrop holds the dialog and sets the size of the window shown.
    void showDialog(SetBackgroundComponent& dialog) {
        backdrop = std::make_unique<workspace_test::Backdrop>(dialog);
        show(*backdrop, backdrop->getWidth(), backdrop->getHeight());
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    std::unique_ptr<workspace_test::Backdrop> backdrop;
    testsupport::TempDir folder;
    std::string existing;
    // No test passes the presenter or the chooser to a dialog, yet alerts and file requests arrive
    // in them. As fixture members they exist before each dialog.
    RecordingPresenter presenter;
    QueuedChooser chooser;
};

TEST_F(SetBackgroundTest, ThePathFieldTakesNoTyping) {
    SetBackgroundComponent dialog(::FileName("/images/old.png"), false);
    showDialog(dialog);
    screenshot();
    EXPECT_EQ(dialog.pathField().getText(), "/images/old.png");
    click(dialog.pathField(), 20, 8);
    // The click before it gives the field every chance to take the focus, so an unchanged text
    // means that it really refuses keys.
    typeSystemKey(juce::KeyPress('x'));
    EXPECT_EQ(dialog.pathField().getText(), "/images/old.png");
    EXPECT_EQ(dialog.getSettings(), ::FileName("/images/old.png"));
}

TEST_F(SetBackgroundTest, ChoosingAnExistingFileTicksTheToggle) {
    SetBackgroundComponent dialog(::FileName("/images/old.png"), false);
    showDialog(dialog);
    // Queued before the click, because the request is answered while the button press is handled.
    chooser.answers.push_back(::FileName(existing));
    click(dialog.browseButton(), 10, 8);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::OPEN);
    EXPECT_EQ(chooser.requests[0].title, "Load background image\xe2\x80\xa6");
    EXPECT_EQ(dialog.getSettings(), ::FileName(existing));
    EXPECT_EQ(dialog.pathField().getText().toStdString(), existing);
    // The dialog was made with the toggle off, so choosing the file must have ticked it.
    EXPECT_TRUE(dialog.useBackgroundImage());
    EXPECT_TRUE(presenter.alerts.empty());
}

TEST_F(SetBackgroundTest, ACancelledChooserKeepsFileAndToggle) {
    // The toggle starts on, so a cancel that cleared it would be noticed.
    SetBackgroundComponent dialog(::FileName("/images/old.png"), true);
    showDialog(dialog);
    // With no answer queued, the chooser behaves like one the user cancelled.
    click(dialog.browseButton(), 10, 8);
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(dialog.getSettings(), ::FileName("/images/old.png"));
    EXPECT_TRUE(dialog.useBackgroundImage());
}

TEST_F(SetBackgroundTest, AMissingFileShowsFileErrorAndKeepsEverything) {
    MissingFileBackground dialog(::FileName(existing), false);
    // The name lies in the test's own temporary folder and is never created, so it is certain to
    // be missing. The override returns it directly, past the chooser double.
    dialog.answer = ::FileName(folder.str() + "/gone.png");
    showDialog(dialog);
    click(dialog.browseButton(), 10, 8);
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, "File error");
    EXPECT_EQ(presenter.alerts[0].text, "Could not find file '" + folder.str() + "/gone.png'.");
    EXPECT_EQ(presenter.alerts[0].kind, MESSAGE_BOX_INFO);
    // The file and the toggle may change only after the existence check, so both still hold their
    // starting values.
    EXPECT_EQ(dialog.getSettings(), ::FileName(existing));
    EXPECT_FALSE(dialog.useBackgroundImage());
}

// With a long path in the field, neither the button nor the toggle nor a label is cut.
TEST_F(SetBackgroundTest, NoTextOfTheDialogIsCut) {
    // 120 letters make the path far longer than an ordinary one, to put the layout under pressure.
    SetBackgroundComponent dialog(::FileName("/images/" + std::string(120, 'p') + ".png"), true);
    showDialog(dialog);
    EXPECT_EQ(testsupport::textsCutWhenPainted(*backdrop), "");
    screenshot();
}

TEST_F(SetBackgroundTest, AnEmptyNameGivesAnEmptyField) {
    // Needs no window, as the field is filled when the dialog is constructed.
    SetBackgroundComponent dialog(::FileName(), false);
    EXPECT_TRUE(dialog.pathField().getText().isEmpty());
    EXPECT_TRUE(dialog.getSettings().isEmpty());
}

}  // namespace
