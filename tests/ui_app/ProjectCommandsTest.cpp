// The project saving commands on the live project: "Save as" and "Save" give the same bytes for a reopened
// scene, a failed save keeps the old file and says so, a package holds the project with its thumbnail and
// reopens with the same nodes, a packaged project unpacks into a folder and continues there, and "Save as
// default" writes the template that "New project" starts from.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationProjectManager.h"
#include "app/VeltraApp.h"
#include "services/AppServices.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "package/TarqPackage.h"
#include "nodes/Attribute.h"
#include "testsupport/FileFaults.h"
#include "testsupport/LogCapture.h"
#include "render/target/RenderTarget.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "viewport/RenderImageConversion.h"

namespace commandtest {

namespace {

// The panes show the graphs of the project they were made for: on a replacement the layout is built anew, as
// the main window does.
class PanesFollowTheProject : public ProjectManagerListener {
public:
    explicit PanesFollowTheProject(ProjectWorkspaceComponent& workspace) : workspace_(workspace) {}
    void projectChanged() override { workspace_.resetLayout(); }

private:
    ProjectWorkspaceComponent& workspace_;
};

class ProjectCommands : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        if (HasFatalFailure()) return;
        // The start-up's overrides edit the project: the commands here give such edits up without saving.
        app.presenter.yesNoCancelAnswer = ANSWER_NO;
        follower_ = std::make_unique<PanesFollowTheProject>(*workspace);
        manager().addListener(follower_.get());
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        if (previous != nullptr) previousConfig_ = previous;
        hadConfig_ = previous != nullptr;
        setenv("XDG_CONFIG_HOME", (files.path() / "config").c_str(), 1);
    }
    void TearDown() override {
        if (follower_) manager().removeListener(follower_.get());
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        CommandTest::TearDown();
    }

    static ApplicationProjectManager& manager() {
        return dynamic_cast<ApplicationProjectManager&>(*AppServices::projectManager());
    }
    ApplicationProject& project() const { return *manager().applicationProject(); }
    // The names of the scene's top-level items, sorted.
    std::vector<std::string> nodeNames() const {
        std::vector<std::string> names;
        for (const auto& [item, id] : project().rootGraph()->items()) names.push_back(item->name());
        std::sort(names.begin(), names.end());
        return names;
    }
    FileName file(const std::string& name) const { return FileName((files.path() / name).string()); }
    // Opens the file of the temporary folder, or the absolute path, through "Open project".
    bool open(const std::string& name) {
        const FileName chosen = name.front() == '/' ? FileName(name) : file(name);
        chooser.answers.push_back(chosen);
        return run(2) && project().fileName() == chosen;
    }

private:
    std::unique_ptr<PanesFollowTheProject> follower_;
    std::string previousConfig_;
    bool hadConfig_ = false;
};

TEST_F(ProjectCommands, SaveAsThenSaveOfTheReopenedSceneGivesTheSameBytes) {
    const std::vector<std::string> names = nodeNames();
    ASSERT_FALSE(names.empty());
    chooser.answers.push_back(file("a"));
    EXPECT_TRUE(run(4));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Save VeltraRender Scene");
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::SAVE);
    EXPECT_EQ(chooser.requests[0].wildcards, "*.vls");
    const std::string saved = testsupport::readFileBytes(files / "a.vls");
    ASSERT_FALSE(saved.empty()) << "the suffix was added";
    EXPECT_EQ(project().fileName(), file("a.vls"));
    EXPECT_FALSE(project().isModified());
    const auto recent =
        veltraApp.localPreferences()->attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray();
    ASSERT_TRUE(recent && !recent->empty());
    EXPECT_STREQ((*recent)[0], file("a.vls").getFullString().c_str()) << "a recent project";

    ASSERT_TRUE(open("a.vls"));
    EXPECT_EQ(nodeNames(), names);
    EXPECT_TRUE(run(3));
    EXPECT_EQ(chooser.requests.size(), 2u) << "save asks for nothing when the project has a file";
    EXPECT_TRUE(testsupport::readFileBytes(files / "a.vls") == saved) << "the same bytes";
    screenshot("saved");
}

TEST_F(ProjectCommands, SaveWithoutAFileIsSaveAsAndACancelledChooserWritesNothing) {
    project().setSavedFile(FileName(), false);
    EXPECT_TRUE(run(3)) << "cancelled";
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Save VeltraRender Scene");
    EXPECT_TRUE(std::filesystem::is_empty(files.path()));
}

TEST_F(ProjectCommands, AFailedSaveKeepsTheOldFileAndSaysSo) {
    chooser.answers.push_back(file("a.vls"));
    ASSERT_TRUE(run(4));
    const std::string before = testsupport::readFileBytes(files / "a.vls");
    project().rootGraph()->items().begin()->first->setName("Renamed before the failed save");
    // A folder that refuses new files (the tests may run as root, whom permissions do not stop), then the
    // flush and the rename of the replacing write.
    for (FileStep step : {FileStep::CREATE_TEMPORARY, FileStep::SYNC, FileStep::RENAME}) {
        SCOPED_TRACE(testsupport::fileStepName(step));
        testsupport::ScopedFileFault fault(step, step == FileStep::CREATE_TEMPORARY ? EACCES : ENOSPC);
        EXPECT_FALSE(run(3));
        ASSERT_FALSE(messageBoxes().empty());
        EXPECT_EQ(messageBoxes().back(),
                  "Save project: Could not save the project to '" + file("a.vls").getFullString() + "'.");
        EXPECT_TRUE(testsupport::readFileBytes(files / "a.vls") == before) << "the old file stays";
    }
    EXPECT_TRUE(run(3));
    EXPECT_FALSE(testsupport::readFileBytes(files / "a.vls") == before);
}

TEST_F(ProjectCommands, APackageHoldsTheProjectAndItsThumbnailAndUnpacksIntoAFolder) {
    const std::vector<std::string> names = nodeNames();
    const FileName scene = project().fileName();
    ASSERT_TRUE(runLoopUntil(
        [] { return veltraApp.renderTarget->getTonemapResult() && holdsPixels(*veltraApp.renderTarget->getTonemapResult()); },
        300000));
    chooser.answers.push_back(file("p"));
    EXPECT_TRUE(run(5));
    ASSERT_TRUE(std::filesystem::exists(files / "p.tarq"));
    EXPECT_EQ(project().fileName(), scene) << "the project stays in its file";
    {
        RefPtr<TarqPackage> package = TarqPackage::open(file("p.tarq"), Package::READ, false);
        ASSERT_TRUE(package);
        EXPECT_TRUE(package->hasProjectFile());
        EXPECT_TRUE(package->hasThumbnail()) << "a render exists";
        juce::MemoryBlock jpeg;
        ASSERT_TRUE(package->readThumbnail(jpeg));
        EXPECT_TRUE(juce::ImageFileFormat::loadFrom(jpeg.getData(), jpeg.getSize()).isValid());
    }
    ASSERT_TRUE(open("p.tarq"));
    EXPECT_TRUE(project().packaged());
    EXPECT_EQ(nodeNames(), names);

    // Unpacked: the project continues from the scene in the folder.
    std::filesystem::create_directories(files / "unpacked");
    chooser.answers.push_back(file("unpacked"));
    EXPECT_TRUE(run(6));
    EXPECT_EQ(chooser.requests.back().mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(project().fileName(), file("unpacked/p.vls"));
    EXPECT_FALSE(project().packaged());
    EXPECT_EQ(nodeNames(), names);
    testsupport::LogCapture log;
    EXPECT_FALSE(run(6)) << "no package to unpack";
    EXPECT_TRUE(log.contains("The project was not loaded from a package."));
}

TEST_F(ProjectCommands, UseRelativePathsDecidesHowSavedScenesNameTheirFiles) {
    const std::string obj =
        (std::filesystem::path(VELTRA_SAMPLES_FOLDER) / "cornell_box" / "cornell_box.obj").string();
    const std::vector<std::string> names = nodeNames();
    const struct {
        bool relative;
        const char* file;
    } cases[] = {{false, "absolute.vls"}, {true, "relative.vls"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        veltraApp.localPreferences()->setAttributeValue(A_USE_RELATIVE_PATHS, c.relative);
        chooser.answers.push_back(file(c.file));
        ASSERT_TRUE(run(4));
        const std::string saved = testsupport::readFileBytes(files / c.file);
        // The sample lies outside the temporary folder: a relative name steps up out of it.
        EXPECT_EQ(saved.find("<attr name='filename' type='11'>" + obj + "</attr>") != std::string::npos, !c.relative);
        EXPECT_EQ(saved.find("<attr name='filename' type='11'>../") != std::string::npos, c.relative);
        ASSERT_TRUE(open(c.file));
        EXPECT_EQ(nodeNames(), names) << "the same scene";
        // The reopened mesh finds the OBJ beside the sample.
        bool found = false;
        for (const auto& [item, id] : project().rootGraph()->items())
            if (const char* text = item->attributes().infoSet().positionOf(A_FILENAME)
                                       ? item->attributes().attribute(A_FILENAME).getString()
                                       : nullptr;
                text != nullptr && std::string(text) == obj)
                found = true;
        EXPECT_TRUE(found);
    }
}

TEST_F(ProjectCommands, NewProjectStartsFromTheSavedTemplate) {
    EXPECT_TRUE(run(1));
    EXPECT_TRUE(nodeNames().empty()) << "no template: an empty project";
    ASSERT_TRUE(open(std::filesystem::path(VELTRA_SAMPLES_FOLDER).append("cornell_box/cornell_box.vls").string()));
    const std::vector<std::string> names = nodeNames();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(run(7));
    EXPECT_TRUE(std::filesystem::exists(files / "config" / "veltra" / "default.vls"));
    EXPECT_TRUE(chooser.requests.size() == 1u) << "the template asks for no file";
    EXPECT_TRUE(run(1));
    EXPECT_EQ(nodeNames(), names);
    EXPECT_TRUE(project().fileName().isEmpty()) << "a new project, not the template file";
    EXPECT_FALSE(project().isModified());
}

}  // namespace

}  // namespace commandtest
