// The command tests' fixture: the application started on the bundled Cornell box (64 x 64, two samples, the CPU
// device) with a node-graph clipboard, the command bodies and desktop services installed, and a window double
// that hands out a real project workspace (the default layout of real panes) above a real status bar; file
// choosers are answered from a queue.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StartupFixture.h"
#include "app/FileChoosers.h"
#include "app/Module.h"
#include "apptestsupport/RecordingWindow.h"
#include "guitestsupport/GuiTest.h"
#include "testsupport/TempDir.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace Veltra {
class Clipboard;
class Node;
class ProjectWorkspaceComponent;
class StatusBarView;
}  // namespace Veltra

namespace commandtest {

using namespace Veltra;

// Answers each request with the next queued name (the empty name, a cancel, when none is left) and keeps the
// requests.
class QueuedChooser : public VeltraFileChooser {
public:
    std::deque<FileName> answers;
    std::vector<VeltraFileChooserRequest> requests;
    FileName show(const VeltraFileChooserRequest& request) override;
};

class CommandTest : public testsupport::GuiTest {
protected:
    using Startup = startuptest::StartupHarness;

    void SetUp() override;
    void TearDown() override;

    // Runs the command through the application; with a component, as that pane's command.
    bool run(int32_t id);
    bool runFor(int32_t id, juce::Component* component);
    // The status bar's message now.
    std::string statusMessage() const;
    Node* settings() const;
    // The message boxes shown so far, as "title: text".
    std::vector<std::string> messageBoxes() const;

    Startup app;
    testsupport::AppLookAndFeelScope lookAndFeel;
    apptestsupport::RecordingWindow window;
    std::unique_ptr<ProjectWorkspaceComponent> workspace;
    std::unique_ptr<StatusBarView> bar;
    std::unique_ptr<juce::Component> host;
    QueuedChooser chooser;
    testsupport::TempDir files;

private:
    std::unique_ptr<Clipboard> clipboard_;
    Clipboard* startupClipboard_ = nullptr;
    VeltraFileChooser* previousChooser_ = nullptr;
};

}  // namespace commandtest
