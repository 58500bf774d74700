// The project manager: the scene-file check, project replacement with its listeners, failed loads that keep
// the current project, and packaged scenes.
#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/VeltraApp.h"
#include "foundation/MessageBox.h"
#include "nodes/Attribute.h"
#include "nodes/ChangeManager.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "package/TarqPackage.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace Veltra;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

const char* kTextureNodeScene =
    "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n"
    "  <node id='2' type='39' name='tex'/>\n </graph>\n</VLS2>\n";

// Takes the place of the message box presenter for its lifetime and keeps title and text of each
// box, so that no test waits for a user.
class RecordingManagerMessageBoxes : public MessageBoxPresenter {
public:
    std::vector<std::pair<std::string, std::string>> shown;
    // The previous presenter and mode are saved by the initialisers, in the order the members are
    // declared, before the body changes the mode. The destructor puts both back.
    RecordingManagerMessageBoxes() : previous_(setMessageBoxPresenter(this)), previousMode_(messageMode()) { setMessageMode(0); }
    ~RecordingManagerMessageBoxes() override {
        setMessageMode(previousMode_);
        setMessageBoxPresenter(previous_);
    }
    void show(const std::string& title, const std::string& text, juce::Component*, int) override {
        shown.emplace_back(title, text);
    }

private:
    MessageBoxPresenter* previous_;
    int previousMode_;
};

// Records each call and whether the project it replaced was still alive.
class RecordingListener : public ProjectManagerListener {
public:
    explicit RecordingListener(ApplicationProjectManager& manager) : manager_(manager) {}
    int calls = 0;
    Project* seenProject = nullptr;
    void projectChanged() override {
        ++calls;
        seenProject = manager_.currentProject();
        // Asks the replaced project for its root graph from within the callback, which is valid
        // only if the manager still holds that project while it notifies.
        if (watched != nullptr) previousAlive = watched->rootGraph() != nullptr;
    }
    // Not owned. It has to be cleared once the project it points to has been replaced, or the next
    // callback would use a project that may be gone.
    ApplicationProject* watched = nullptr;
    bool previousAlive = false;

private:
    ApplicationProjectManager& manager_;
};

class ApplicationProjectManagerTest : public ::testing::Test {
protected:
    ChangeManager changes;
    ApplicationUndoHistory history;
    ApplicationProjectManager manager;
    // Declared after the objects it points to, so it is destroyed before them and the service
    // slots do not outlive what they refer to.
    testdoubles::ScopedServices services{&changes, &manager, nullptr, &history};
    RecordingManagerMessageBoxes boxes;
    TempDir dir;

    // Returns the full path, since the scene-file check can look up absolute names only.
    std::string file(const std::string& name, const std::string& bytes) {
        testsupport::writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }
};

}  // namespace

TEST_F(ApplicationProjectManagerTest, CheckSceneFile) {
    // The upper-case extension shows that the type check ignores case.
    const std::string upper = file("scene.VLS", kTextureNodeScene);
    // This file is not created, and still the message expected is about its type: the extension is
    // checked before existence. The accepted package holds just "x", so the check does not look at
    // contents either.
    const std::string xml = (dir / "scene.xml").string();
    struct Row {
        std::string name;
        bool accepted;
        std::string message;
        std::string logLine;
    } rows[] = {
        {upper, true, "", ""},
        {file("pack.tarq", "x"), true, "", ""},
        {xml, false, "Wrong file type (scene.xml)", ""},
        {(dir / "missing.vlm").string(), false, "File not found (missing.vlm)", ""},
        {"relative.vls", false, "File not found (relative.vls)",
         "FileName::existsAsFile() can be called only on absolute file names"},
    };
    for (const Row& row : rows) {
        boxes.shown.clear();
        // One capture per row, so a line logged for one name cannot count for another.
        LogCapture log;
        Project* before = manager.currentProject();
        EXPECT_EQ(manager.checkSceneFile(FileName(row.name)), row.accepted) << row.name;
        if (row.accepted) {
            EXPECT_TRUE(boxes.shown.empty()) << row.name;
            // Accepted rows stop here because the openFile step below is for refused names; the
            // one-byte package is no scene to load.
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u) << row.name;
        EXPECT_EQ(boxes.shown[0].first, "File error");
        EXPECT_EQ(boxes.shown[0].second, row.message);
        if (!row.logLine.empty()) {
            EXPECT_TRUE(log.contains(row.logLine)) << row.name;
        }
        // Nothing reached the reader: openFile refuses the same way and keeps the project.
        EXPECT_FALSE(manager.openFile(FileName(row.name)));
        EXPECT_EQ(manager.currentProject(), before);
        EXPECT_FALSE(log.contains("Load of project"));
    }
}

TEST_F(ApplicationProjectManagerTest, FailedLoadKeepsTheProjectAndCallsNoListener) {
    RecordingListener listener(manager);
    manager.addListener(&listener);
    Project* before = manager.currentProject();
    // The closing tag of the graph is misspelt, so the file passes the name check and fails only
    // while it is being read.
    const std::string broken = file("broken.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap></VLS2>");
    EXPECT_FALSE(manager.openFile(FileName(broken)));
    EXPECT_EQ(manager.currentProject(), before);
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(ApplicationProjectManagerTest, ListenersRunAfterTheReplacementWhileThePreviousProjectLives) {
    RecordingListener listener(manager);
    manager.addListener(&listener);
    // Registered twice on purpose: each registration gets its own call, hence the two calls
    // expected after one load.
    manager.addListener(&listener);
    // Taken before the load, while this is still the current project; afterwards the manager would
    // return the new one.
    listener.watched = manager.applicationProject();
    ASSERT_TRUE(manager.openFile(FileName(file("scene.vls", kTextureNodeScene))));
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(listener.seenProject, manager.currentProject());
    EXPECT_TRUE(listener.previousAlive);
    EXPECT_FALSE(manager.loadedFromPackage());

    // Removes one of the two registrations. The other one still hears newProject, which brings the
    // count from 2 to 3.
    manager.removeListener(&listener);
    listener.watched = nullptr;
    manager.newProject();
    EXPECT_EQ(listener.calls, 3);
    EXPECT_TRUE(manager.applicationProject()->fileName().isEmpty());
}

TEST_F(ApplicationProjectManagerTest, PackagedSceneIsReportedAsLoadedFromPackage) {
    const std::string path = (dir / "scene.tarq").string();
    {
        // The inner block drops the last reference here, so the package is closed and released
        // before the manager opens the same path.
        RefPtr<TarqPackage> package = TarqPackage::open(FileName(path), 1, false);
        ASSERT_TRUE(package);
        const std::string scene = kTextureNodeScene;
        ASSERT_TRUE(package->writeFile(FileName("project.vls"), scene.data(), scene.size()));
        ASSERT_TRUE(package->close());
    }
    ASSERT_TRUE(manager.openFile(FileName(path)));
    EXPECT_TRUE(manager.loadedFromPackage());
    // The flag describes the current project and not the manager's history, so a new project
    // clears it.
    manager.newProject();
    EXPECT_FALSE(manager.loadedFromPackage());
}

TEST_F(ApplicationProjectManagerTest, ALoadedSceneGoesFirstInTheRecentFilesAFailedLoadChangesNothing) {
    ApplicationSettingsGraph settings;
    // The preferences node comes from this local graph, so the global pointer has to be reset at
    // the end, before the graph is destroyed.
    veltraApp.applicationSettings = &settings;
    Node* preferences = veltraApp.localPreferences();
    ASSERT_NE(preferences, nullptr);
    // Reads the list anew at each call, with a null entry turned into an empty string, so the
    // results are independent snapshots.
    auto recent = [&] {
        std::vector<std::string> names;
        if (auto entries = preferences->attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray())
            for (const char* entry : *entries) names.emplace_back(entry != nullptr ? entry : "");
        return names;
    };
    // The list need not start empty, so the expectation is built on top of what is there: loading
    // a and then b gives b, a and then the earlier entries.
    const std::vector<std::string> before = recent();
    const std::string a = file("a.vls", kTextureNodeScene), b = file("b.vls", kTextureNodeScene);
    const std::string broken = file("broken.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap></VLS2>");
    ASSERT_TRUE(manager.openFile(FileName(a)));
    ASSERT_TRUE(manager.openFile(FileName(b)));
    std::vector<std::string> expected{b, a};
    expected.insert(expected.end(), before.begin(), before.end());
    EXPECT_EQ(recent(), expected);

    EXPECT_FALSE(manager.openFile(FileName(broken)));
    // The broken file passes the name check but does not load, so entries are added only after a
    // successful load.
    EXPECT_EQ(recent(), expected);

    // Loading a file that is already listed brings it back to the front: b, a becomes a, b.
    ASSERT_TRUE(manager.openFile(FileName(a)));
    EXPECT_EQ(recent().at(0), a);
    EXPECT_EQ(recent().at(1), b);
    veltraApp.applicationSettings = nullptr;
}
