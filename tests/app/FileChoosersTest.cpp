// The file and folder choosers over a scripted chooser: starting points, added extensions, refused choices
// that reopen the chooser, and the remembered folder preference.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "SceneFixture.h"
#include "app/FileChoosers.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::TempDir;

namespace {

// Installs itself as the application's chooser while it lives and puts the previous one back
// afterwards. Each call to show keeps a copy of the request and hands out the next queued answer,
// so a test can check both what was asked and how often the chooser was opened.
class ScriptedChooser : public VeltraFileChooser {
public:
    std::deque<FileName> answers;
    std::vector<VeltraFileChooserRequest> requests;
    ScriptedChooser() : previous_(setVeltraFileChooser(this)) {}
    ~ScriptedChooser() override { setVeltraFileChooser(previous_); }
    FileName show(const VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        // An exhausted script gives the empty name, which the callers take as a cancelled dialog.
        // This also ends the loop that reopens the chooser after a refused choice, so a test needs
        // no closing answer.
        if (answers.empty()) return FileName();
        FileName answer = answers.front();
        answers.pop_front();
        return answer;
    }

private:
    VeltraFileChooser* previous_;
};

// Stands in for the real message boxes so that no test waits for a user: plain messages leave only
// their title, questions are kept in full.
class SilentBoxes : public MessageBoxPresenter {
public:
    std::vector<std::string> titles;
    // Messages reach a presenter only in mode 0, the mode of the running application.
    SilentBoxes() : previous_(setMessageBoxPresenter(this)), previousMode_(messageMode()) { setMessageMode(0); }
    ~SilentBoxes() override {
        setMessageMode(previousMode_);
        setMessageBoxPresenter(previous_);
    }
    void show(const std::string& title, const std::string&, juce::Component*, int) override { titles.push_back(title); }
    // The OK/Cancel questions, as "title: text", each answered with okAnswer.
    std::vector<std::string> questions;
    // Cancel is the default, so an overwrite is refused unless a test sets this to true.
    bool okAnswer = false;
    bool askOkCancel(const std::string& title, const std::string& text, bool, juce::Component*, const std::string&,
                     const std::string&) override {
        questions.push_back(title + ": " + text);
        return okAnswer;
    }

private:
    MessageBoxPresenter* previous_;
    int previousMode_;
};

// Points the application at its own settings graph. The destructor body runs before the members
// are destroyed, so the application's pointer is cleared while the graph still exists.
class FileChoosersTest : public nodetypes_test::SceneTest {
protected:
    ApplicationSettingsGraph settings;
    ScriptedChooser chooser;
    SilentBoxes boxes;
    TempDir dir;

    FileChoosersTest() { veltraApp.applicationSettings = &settings; }
    ~FileChoosersTest() override { veltraApp.applicationSettings = nullptr; }

    // Only builds the name under the temporary folder; nothing is created on disk, so tests also
    // use it for missing files.
    FileName at(const std::string& relative) const { return FileName((dir / relative).string()); }
    // Reads the stored text directly, because veltraApp.preferenceFolder replaces an unusable
    // value with a fallback and would hide what was really stored.
    std::string preference() const {
        return veltraApp.localPreferences()->attributes().attribute(A_LAST_PROJECT_DIRECTORY).getString();
    }
    void setPreference(const std::string& text) {
        veltraApp.localPreferences()->attributes().attribute(A_LAST_PROJECT_DIRECTORY).setString(text.c_str());
    }
};

TEST_F(FileChoosersTest, SaveAddsTheFirstExtensionUnlessOneOfTheListIsThere) {
    // An extension from the list is kept whatever its case, so scene.TARQ stays. A foreign one is
    // replaced by the first of the list, so scene.txt becomes scene.vls. In a.b.vls only the last
    // part counts as the extension.
    const std::pair<std::string, std::string> cases[] = {
        {"scene", "scene.vls"}, {"scene.TARQ", "scene.TARQ"}, {"scene.txt", "scene.vls"}, {"a.b.vls", "a.b.vls"}};
    for (const auto& [chosen, expected] : cases) {
        chooser.answers = {at(chosen)};
        EXPECT_EQ(browseForFile(veltraApp, "Save", "*.vls;*.tarq", false, A_UNKNOWN, FileName()), at(expected))
            << chosen;
    }
    EXPECT_EQ(chooser.requests.back().mode, VeltraFileChooserRequest::SAVE);
    EXPECT_EQ(chooser.requests.back().wildcards, "*.vls;*.tarq");
}

TEST_F(FileChoosersTest, OnlySavesAskBeforeAFileIsReplaced) {
    // The single answer goes to the save. The open and folder calls that follow find the queue
    // empty and are cancelled, but their requests are still recorded.
    chooser.answers = {at("new.vls")};
    browseForFile(veltraApp, "Save", "*.vls", false, A_LAST_PROJECT_DIRECTORY, FileName());
    browseForFile(veltraApp, "Open", "*.vls", true, A_LAST_PROJECT_DIRECTORY, FileName());
    browseForDirectory(veltraApp, "Folder", A_LAST_PROJECT_DIRECTORY, FileName());
    ASSERT_EQ(chooser.requests.size(), 3u);
    EXPECT_TRUE(chooser.requests[0].warnAboutOverwriting) << "the chooser asks about the name it gives";
    EXPECT_FALSE(chooser.requests[1].warnAboutOverwriting);
    EXPECT_FALSE(chooser.requests[2].warnAboutOverwriting);
    EXPECT_TRUE(boxes.questions.empty()) << "a new name is not asked about";

    // The name the chooser gave had no extension; the one with it exists: asked here. Cancel keeps the file
    // and opens the chooser again.
    const std::string kept = "the old scene";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the chooser runs.
    std::ofstream(dir / "scene.vls") << kept;
    chooser.requests.clear();
    // The name becomes scene.vls, which exists, and the question is answered with Cancel. The
    // second request finds no answer left, so the call returns an empty name after two requests.
    chooser.answers = {at("scene")};
    EXPECT_TRUE(browseForFile(veltraApp, "Save", "*.vls", false, A_LAST_PROJECT_DIRECTORY, FileName()).isEmpty());
    ASSERT_EQ(boxes.questions.size(), 1u);
    EXPECT_EQ(boxes.questions[0], "File already exists: There's already a file called: " + at("scene.vls").getFullString() +
                                      "\n\nAre you sure you want to overwrite it?");
    EXPECT_EQ(chooser.requests.size(), 2u) << "the chooser opened again";
    EXPECT_EQ(testsupport::readFileBytes(dir / "scene.vls"), kept);
    boxes.okAnswer = true;
    // Same choice with OK as the answer: the name is returned at once. The questions add up over
    // the whole test, hence two below.
    chooser.answers = {at("scene")};
    EXPECT_EQ(browseForFile(veltraApp, "Save", "*.vls", false, A_LAST_PROJECT_DIRECTORY, FileName()), at("scene.vls"));
    EXPECT_EQ(boxes.questions.size(), 2u);
}

TEST_F(FileChoosersTest, SaveProposesTheNameInTheNearestExistingFolder) {
    chooser.answers = {};
    // Folder b does not exist, so the proposed name new.vls moves up into the temporary folder,
    // which does.
    browseForFile(veltraApp, "Save", "*.vls", false, A_UNKNOWN, at("b/new.vls"));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].start, at("new.vls"));
}

TEST_F(FileChoosersTest, OpenStartsOnAnExistingInitialFile) {
    testsupport::writeFileBytes(dir / "there.vls", "x");
    browseForFile(veltraApp, "Open", "*.vls", true, A_UNKNOWN, at("there.vls"));
    EXPECT_EQ(chooser.requests.at(0).start, at("there.vls"));
    EXPECT_EQ(chooser.requests.at(0).mode, VeltraFileChooserRequest::OPEN);
}

TEST_F(FileChoosersTest, PreferenceFolderFallsBackToItsExistingAncestorOrTheDocuments) {
    // Neither q nor q/r exists, so the start climbs two levels to the temporary folder.
    setPreference(at("q/r").getFullString());
    browseForFile(veltraApp, "Open", "*.vls", true, A_LAST_PROJECT_DIRECTORY, FileName());
    EXPECT_EQ(chooser.requests.at(0).start, FileName(dir.str()));
    // The fallback for an empty preference differs between machines, so only its being a non-empty
    // absolute name is checked.
    setPreference("");
    EXPECT_FALSE(veltraApp.preferenceFolder(A_LAST_PROJECT_DIRECTORY).isEmpty());
    EXPECT_TRUE(veltraApp.preferenceFolder(A_LAST_PROJECT_DIRECTORY).isAbsolute());
}

TEST_F(FileChoosersTest, OpenStoresTheFolderAndReopensOnAMissingFile) {
    std::filesystem::create_directories(dir / "x/y");
    testsupport::writeFileBytes(dir / "x/y/z.vls", "x");
    // The missing file brings up the error box and a second request, whose answer exists. The
    // folder of the accepted file, x/y, is what gets stored.
    chooser.answers = {at("x/y/missing.vls"), at("x/y/z.vls")};
    EXPECT_EQ(browseForFile(veltraApp, "Open", "*.vls", true, A_LAST_PROJECT_DIRECTORY, FileName()), at("x/y/z.vls"));
    EXPECT_EQ(boxes.titles, (std::vector<std::string>{"Open File Error"}));
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(preference(), at("x/y").getFullString());
}

TEST_F(FileChoosersTest, DirectoryStoresItsParentAndCancelLeavesThePreference) {
    std::filesystem::create_directories(dir / "x/y");
    chooser.answers = {at("x/y")};
    // For a chosen folder the preference takes its parent: choosing x/y stores x, while the
    // existing x/y itself serves as the starting point.
    EXPECT_EQ(browseForDirectory(veltraApp, "Folder", A_LAST_PROJECT_DIRECTORY, at("x/y")), at("x/y"));
    EXPECT_EQ(chooser.requests.at(0).mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(chooser.requests.at(0).start, at("x/y"));
    EXPECT_EQ(preference(), at("x").getFullString());

    // The script is used up by now, so both calls below are cancelled. The folder need not exist,
    // since only the stored text is compared.
    setPreference("/kept");
    EXPECT_TRUE(browseForFile(veltraApp, "Open", "*.vls", true, A_LAST_PROJECT_DIRECTORY, FileName()).isEmpty());
    EXPECT_TRUE(browseForDirectory(veltraApp, "Folder", A_LAST_PROJECT_DIRECTORY, FileName()).isEmpty());
    EXPECT_EQ(preference(), "/kept");
}

// A name that is not absolute can never be written (the tests may run with every access right).
TEST_F(FileChoosersTest, UnusableChoicesAreRefusedWithTheirMessage) {
    testsupport::LogCapture quiet;
    // The save refuses this name with a box and is then cancelled by the empty queue. The folder
    // call after it is cancelled at once, without a box, so one title remains.
    chooser.answers = {FileName("relative/scene.vls")};
    EXPECT_TRUE(browseForFile(veltraApp, "Save", "*.vls", false, A_UNKNOWN, FileName()).isEmpty());
    EXPECT_TRUE(browseForDirectory(veltraApp, "Folder", A_UNKNOWN, FileName()).isEmpty());
    EXPECT_EQ(boxes.titles, (std::vector<std::string>{"Save File Error"}));
    chooser.answers = {FileName("relative/folder")};
    browseForDirectory(veltraApp, "Folder", A_UNKNOWN, FileName());
    EXPECT_EQ(boxes.titles.back(), "Choose Directory Error");
}

TEST_F(FileChoosersTest, ExistingAncestorOfNamesThatDoNotExist) {
    // Neither a nor a/b exists, so c.txt, b and a are dropped in turn until the temporary folder
    // is reached.
    FileName deep = at("a/b/c.txt");
    toExistingAncestor(deep);
    EXPECT_EQ(deep, FileName(dir.str()));
    FileName empty;
    toExistingAncestor(empty);
    EXPECT_TRUE(empty.isEmpty());
    // Capturing starts after the first two calls, so the message found below can only come from
    // the relative name, which is also emptied.
    testsupport::LogCapture log;
    FileName relative("some/where");
    toExistingAncestor(relative);
    EXPECT_TRUE(relative.isEmpty());
    EXPECT_TRUE(log.contains("can be called only on absolute file names"));
}

TEST_F(FileChoosersTest, NodeModelChooserSeamReachesTheApplicationChooser) {
    // Declared before the object that installs it, so it is uninstalled before it is destroyed.
    // The call below takes no application argument and reaches the scripted chooser through this
    // adapter.
    ApplicationFileChooser seam(veltraApp);
    testdoubles::ScopedFileChooser installed(&seam);
    testsupport::writeFileBytes(dir / "m.obj", "x");
    chooser.answers = {at("m.obj")};
    EXPECT_EQ(Veltra::browseForFile("Mesh", "*.obj", true, A_UNKNOWN, FileName()), at("m.obj"));
}

TEST_F(FileChoosersTest, ChoosersWithoutSeveralNamesGiveTheOneTheyChoose) {
    VeltraFileChooserRequest several{"Open", FileName(), "*.vls", VeltraFileChooserRequest::OPEN};
    several.multiple = true;
    chooser.answers = {at("a.vls")};
    // ScriptedChooser does not override showFiles, so this runs the inherited version on top of
    // show. A cancelled choice must give an empty list, not a list holding one empty name.
    EXPECT_EQ(chooser.showFiles(several), (std::vector<FileName>{at("a.vls")}));
    EXPECT_TRUE(chooser.showFiles(several).empty()) << "cancelled";
    EXPECT_EQ(installedVeltraFileChooser(), &chooser);
}

}  // namespace
