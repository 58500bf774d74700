// The command tests' fixture: start-up, the workspace above the status bar, the chooser queue.
#include "CommandFixture.h"

#include <filesystem>

#include "app/NodeGraphClipboard.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/Project.h"
#include "render/target/RenderTarget.h"
#include "uiapp/CommandBodies.h"
#include "workspace/DesktopServices.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "widgets/StatusBarView.h"

namespace commandtest {

namespace {

// Starts the application on the sample scene, waits for a first image and then puts the test's own
// clipboard, file chooser and window in place of the application's. The previous clipboard and
// chooser are remembered, and TearDown puts them back before it shuts the application down.
// Commands run through veltraApp, and their effects are read from the status bar, the project
// settings and the recorded message boxes.
const std::filesystem::path kScene = std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.vls";

// The workspace over a 24-pixel status bar.
class WindowContent : public juce::Component {
public:
    // Both components stay owned by the fixture; only references are kept, so this object has to
    // go before they do.
    WindowContent(juce::Component& workspace, juce::Component& bar) : workspace_(workspace), bar_(bar) {
        addAndMakeVisible(workspace);
        addAndMakeVisible(bar);
    }
    void resized() override {
        // At a height of 640 the workspace gets 616 pixels and the bar starts at 616.
        workspace_.setBounds(0, 0, getWidth(), getHeight() - 24);
        bar_.setBounds(0, getHeight() - 24, getWidth(), 24);
    }

private:
    juce::Component& workspace_;
    juce::Component& bar_;
};

}  // namespace

FileName QueuedChooser::show(const VeltraFileChooserRequest& request) {
    // Recorded before the queue is looked at, so a request that ends as a cancel is kept too.
    requests.push_back(request);
    if (answers.empty()) return FileName();
    FileName answer = answers.front();
    answers.pop_front();
    return answer;
}

void CommandTest::SetUp() {
    GuiTest::SetUp();
    app.factory.realDevices = true;
    // A failed assertion leaves SetUp at once and the test body is skipped, but TearDown still
    // runs.
    ASSERT_TRUE(app.start({kScene.string(), "--target-node", "cornell", "--samples", "2", "--film-width", "64",
                           "--film-height", "64"}))
        << app.error;
    startupClipboard_ = veltraApp.clipboard;
    // Waiting here lets tests count on a tonemapped result from their first line.
    ASSERT_TRUE(runLoopUntil([] { return veltraApp.renderTarget->getTonemapResult() != nullptr; }, 300000))
        << "no image arrived";
    clipboard_ = std::make_unique<NodeGraphClipboard>();
    veltraApp.clipboard = clipboard_.get();
    installDesktopServices();
    installCommandBodies();
    previousChooser_ = setVeltraFileChooser(&chooser);
    workspace = std::make_unique<ProjectWorkspaceComponent>();
    bar = std::make_unique<StatusBarView>();
    // The window double gets its workspace and bar before the application can reach it through
    // veltraApp.window.
    window.givenWorkspace = workspace.get();
    window.givenBar = bar.get();
    veltraApp.window = &window;
    host = std::make_unique<WindowContent>(*workspace, *bar);
    show(*host, 1000, 640);
}

void CommandTest::TearDown() {
    GuiTest::TearDown();
    // The application lets go of the window first, because the double still points to the
    // workspace and bar destroyed below.
    veltraApp.window = nullptr;
    host.reset();
    workspace.reset();
    bar.reset();
    setVeltraFileChooser(previousChooser_);
    removeCommandBodies();
    removeDesktopServices();
    // The pointer is switched back before the test's clipboard is freed, so the application never
    // holds a dangling one.
    veltraApp.clipboard = startupClipboard_;
    clipboard_.reset();
    veltraApp.shutdown();
}

bool CommandTest::run(int32_t id) { return veltraApp.executeCommand(id); }

bool CommandTest::runFor(int32_t id, juce::Component* component) {
    CommandParameters parameters;
    // Stored as a plain juce::Component pointer whatever the pane's class, since a std::any is
    // matched by exact type.
    parameters.values[CommandParameters::kComponent] = component;
    return veltraApp.executeCommand(id, parameters);
}

std::string CommandTest::statusMessage() const { return bar->messageLabel().getText().toStdString(); }

Node* CommandTest::settings() const { return AppServices::projectManager()->currentProject()->projectSettings(); }

std::vector<std::string> CommandTest::messageBoxes() const {
    std::vector<std::string> shown;
    for (const auto& box : app.presenter.shown) shown.push_back(box.title + ": " + box.text);
    return shown;
}

}  // namespace commandtest
