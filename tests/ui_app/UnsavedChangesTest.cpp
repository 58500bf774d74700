// Giving up an edited project in the window: quit, a new project, opening a file, a recent project and a dropped
// file each ask "Save changes to <name>?" in the toolkit's own alert, and the answer decides what is on disk,
// which project is shown and whether the program may end. An unedited project is given up without a question,
// and without a window nothing is ever asked.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "testsupport/TempDir.h"
#include "uiapp/ToolkitMessagePresenter.h"

namespace windowtest {

namespace {

// The toolkit's alerts, with each question remembered as "title: text".
class RecordingToolkitPresenter : public ToolkitMessagePresenter {
public:
    std::vector<std::string> questions;
    int askYesNoCancel(const std::string& title, const std::string& text, int defaultAnswer, juce::Component* parent,
                       const std::string& yes, const std::string& no, const std::string& cancel) override {
        questions.push_back(title + ": " + text);
        return ToolkitMessagePresenter::askYesNoCancel(title, text, defaultAnswer, parent, yes, no, cancel);
    }
};

// Answers every chooser with the one name it holds (the empty name: a cancel).
class FixedChooser : public VeltraFileChooser {
public:
    FileName answer;
    int shown = 0;
    FileName show(const VeltraFileChooserRequest&) override {
        ++shown;
        return answer;
    }
};

template <typename Kind>
Kind* findChild(juce::Component& parent, const std::function<bool(Kind&)>& wanted) {
    for (juce::Component* child : parent.getChildren()) {
        if (auto* found = dynamic_cast<Kind*>(child); found != nullptr && wanted(*found)) return found;
        if (Kind* deeper = findChild<Kind>(*child, wanted)) return deeper;
    }
    return nullptr;
}

// Presses the button of that text in the next alert that comes up modally, once.
class AlertAnswerer : private juce::Timer {
public:
    explicit AlertAnswerer(std::string button) : button_(std::move(button)) { startTimer(40); }
    ~AlertAnswerer() override { stopTimer(); }
    bool pressed() const { return pressed_; }
    std::function<void(juce::Component&)> onShown;

private:
    void timerCallback() override {
        auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr || !alert->isShowing() || pressed_) return;
        if (onShown) onShown(*alert);
        auto* button = findChild<juce::TextButton>(
            *alert, [this](juce::TextButton& b) { return b.getButtonText().toStdString() == button_; });
        if (button == nullptr) return;
        pressed_ = true;
        button->triggerClick();
    }
    std::string button_;
    bool pressed_ = false;
};

enum class Action { Quit, New, Open, LoadRecent, Drop };
enum class Answer { Save, Discard, Cancel };

const char* nameOf(Action action) {
    switch (action) {
        case Action::Quit: return "quit";
        case Action::New: return "new";
        case Action::Open: return "open";
        case Action::LoadRecent: return "load recent";
        case Action::Drop: return "drop";
    }
    return "";
}

const char* buttonOf(Answer answer) {
    switch (answer) {
        case Answer::Save: return "Save";
        case Answer::Discard: return "Discard";
        case Answer::Cancel: return "Cancel";
    }
    return "";
}

class UnsavedChanges : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Two copies of the sample, each with its mesh and materials beside it.
        const std::filesystem::path sample = std::filesystem::path(sampleScene()).parent_path();
        for (const char* copy : {"a", "b"}) {
            std::filesystem::create_directories(files / copy);
            for (const auto& item : std::filesystem::directory_iterator(sample))
                std::filesystem::copy_file(item.path(), files / copy / item.path().filename());
        }
        previousPresenter_ = setMessageBoxPresenter(&presenter);
        previousMode_ = messageMode();
        setMessageMode(0);
        previousChooser_ = setVeltraFileChooser(&chooser);
        openWindow();
        ASSERT_TRUE(projects().openFile(sceneA()));
        ASSERT_EQ(shownFile(), sceneA());
        ASSERT_FALSE(project().isModified());
        original_ = bytesOfA();
        ASSERT_FALSE(original_.empty());
    }
    void TearDown() override {
        closeWindow();
        setVeltraFileChooser(previousChooser_);
        setMessageMode(previousMode_);
        setMessageBoxPresenter(previousPresenter_);
        WindowTest::TearDown();
    }

    static ApplicationProjectManager& projects() {
        return dynamic_cast<ApplicationProjectManager&>(*veltraApp.projectManager);
    }
    static ApplicationProject& project() { return *projects().applicationProject(); }
    static FileName shownFile() { return project().fileName(); }
    FileName sceneA() const { return FileName((files / "a" / "cornell_box.vls").string()); }
    FileName sceneB() const { return FileName((files / "b" / "cornell_box.vls").string()); }
    std::string bytesOfA() const { return testsupport::readFileBytes(files / "a" / "cornell_box.vls"); }

    static void edit() {
        ASSERT_NE(project().rootGraph()->createNode(NT_MAT_DIFFUSE, 3, "edited", true, true, {0, 0}), nullptr);
        AppServices::changeManager()->notifyUpdate();
        ASSERT_TRUE(project().isModified());
    }

    // Runs the action as the user starts it; true when the program may end (quit only).
    bool perform(Action action) {
        switch (action) {
            case Action::Quit: return veltraApp.canQuit();
            case Action::New: veltraApp.executeCommand(1); break;
            case Action::Open:
                chooser.answer = sceneB();
                veltraApp.executeCommand(2);
                break;
            case Action::LoadRecent: {
                Attribute& recent = veltraApp.localPreferences()->attributes().attribute(A_RECENT_PROJECT_FILES);
                const std::string path = sceneB().getFullString();
                const char* entries[] = {path.c_str()};
                recent.setStringArray(RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(entries, 1)));
                window->menuItemSelected(20000, 0);
                break;
            }
            case Action::Drop:
                window->filesDropped({sceneB().getFullString().c_str()}, 10, 10);
                runLoopFor(100);
                break;
        }
        runLoopFor(20);
        return false;
    }

    // What a given-up project leaves: quitting may end the program (the project stays until it does), a new
    // project has no file, the other ways show the other scene.
    void expectGoneTo(Action action, bool mayEnd) const {
        switch (action) {
            case Action::Quit:
                EXPECT_TRUE(mayEnd);
                EXPECT_EQ(shownFile(), sceneA());
                break;
            case Action::New: EXPECT_TRUE(shownFile().isEmpty()); break;
            default: EXPECT_EQ(shownFile(), sceneB()); break;
        }
    }

    RecordingToolkitPresenter presenter;
    FixedChooser chooser;
    std::string original_;

private:
    MessageBoxPresenter* previousPresenter_ = nullptr;
    VeltraFileChooser* previousChooser_ = nullptr;
    int previousMode_ = 1;
};

TEST_F(UnsavedChanges, EveryWayOfGivingUpAnEditAsksAndFollowsTheAnswer) {
    const std::string question = "Save changes to cornell_box.vls?";
    for (Action action : {Action::Quit, Action::New, Action::Open, Action::LoadRecent, Action::Drop}) {
        for (Answer answer : {Answer::Save, Answer::Discard, Answer::Cancel}) {
            SCOPED_TRACE(std::string(nameOf(action)) + ", " + buttonOf(answer));
            // Back to the unedited scene.
            std::filesystem::copy_file(sceneB().getFullString(), sceneA().getFullString(),
                                       std::filesystem::copy_options::overwrite_existing);
            ASSERT_TRUE(projects().openFile(sceneA()));
            edit();
            presenter.questions.clear();
            chooser.shown = 0;
            AlertAnswerer answerer(buttonOf(answer));
            if (action == Action::Quit && answer == Answer::Save)
                answerer.onShown = [this](juce::Component& alert) { screenshotOf(alert, "question"); };
            const bool mayEnd = perform(action);

            EXPECT_TRUE(answerer.pressed()) << "no alert came up";
            ASSERT_EQ(presenter.questions.size(), 1u);
            const std::string title = action == Action::Quit         ? "Exit VeltraRender"
                                      : action == Action::New        ? "New VeltraRender Scene"
                                      : action == Action::LoadRecent ? "Load file"
                                                                     : "Opening file";
            EXPECT_EQ(presenter.questions[0], title + ": " + question);

            const bool saved = bytesOfA() != original_;
            EXPECT_EQ(saved, answer == Answer::Save) << "the file on disk";
            if (answer == Answer::Cancel) {
                EXPECT_EQ(shownFile(), sceneA()) << "the edited project stays";
                EXPECT_TRUE(project().isModified());
                EXPECT_FALSE(mayEnd);
                EXPECT_EQ(chooser.shown, 0) << "nothing is opened";
                continue;
            }
            expectGoneTo(action, mayEnd);
        }
    }
}

TEST_F(UnsavedChanges, AnUneditedProjectGoesWithoutAQuestion) {
    for (Action action : {Action::Quit, Action::New, Action::Open, Action::LoadRecent, Action::Drop}) {
        SCOPED_TRACE(nameOf(action));
        ASSERT_TRUE(projects().openFile(sceneA()));
        const bool mayEnd = perform(action);
        EXPECT_TRUE(presenter.questions.empty());
        expectGoneTo(action, mayEnd);
    }
    EXPECT_EQ(bytesOfA(), original_);
}

TEST_F(UnsavedChanges, SavingAProjectWithoutAFileAsksForOneAndGoesOnOnlyWhenSaved) {
    projects().newProject();
    edit();
    // The chooser cancelled: nothing saved, nothing given up.
    chooser.answer = FileName();
    {
        AlertAnswerer answerer("Save");
        EXPECT_FALSE(veltraApp.canQuit());
        EXPECT_TRUE(answerer.pressed());
    }
    EXPECT_EQ(chooser.shown, 1);
    EXPECT_EQ(presenter.questions.back(), "Exit VeltraRender: Save changes to Untitled?");
    EXPECT_TRUE(project().isModified());
    // A name chosen: saved there, then the program may end.
    chooser.answer = FileName((files / "new.vls").string());
    {
        AlertAnswerer answerer("Save");
        EXPECT_TRUE(veltraApp.canQuit());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(files / "new.vls"));
    EXPECT_FALSE(project().isModified());
}

TEST_F(UnsavedChanges, WithoutAWindowNothingIsAsked) {
    edit();
    closeWindow();
    EXPECT_TRUE(veltraApp.canQuit());
    EXPECT_TRUE(projects().confirmCloseProject("New VeltraRender Scene"));
    EXPECT_TRUE(presenter.questions.empty());
    EXPECT_EQ(bytesOfA(), original_);
}

}  // namespace

}  // namespace windowtest
