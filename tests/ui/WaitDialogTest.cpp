// The countdown window: it ends by itself once more whole seconds have passed than it was given.
#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/WaitDialog.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

class WaitDialogRun : public testsupport::GuiTest {
protected:
    testsupport::AppLookAndFeelScope lookAndFeel;
};

TEST_F(WaitDialogRun, EndsAfterItsSecondsWithoutBeingCancelled) {
    Veltra::WaitDialog dialog("Closing in %d s", 0);
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE(dialog.runThread()) << "it ended by itself";
    const juce::uint32 waited = juce::Time::getMillisecondCounter() - start;
    EXPECT_GE(waited, 1000u);
    EXPECT_LT(waited, 3000u);
}

}  // namespace
