// The file animation dialog's content on an image texture of a real project, with the application's undo
// history, the real preference nodes and a chooser double answering with several files: the timing table
// typed into the fields and read back from the item's animator, the bounded sample pattern, the dialog's
// states, the list operations and the shortened paths, and the factory in the inspector's seam.
#include <cmath>
#include <deque>
#include <filesystem>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/ApplicationProject.h"
#include "app/ApplicationUndoHistory.h"
#include "app/FileChoosers.h"
#include "app/ResourceRecordTable.h"
#include "app/UndoAction.h"
#include "files/ResourceData.h"
#include "guitestsupport/GuiTest.h"
#include "services/AppServices.h"
#include "nodes/AttributeAnimator.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/services/ResourceRecords.h"
#include "preferences/AnimatedFileListComponent.h"
#include "preferences/FileAnimationPrefsContent.h"
#include "testsupport/LogCapture.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"
#include "widgets/SettingsComponent.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace prefs_test {
namespace {

using namespace Veltra;

class CurrentProject : public ProjectManager {
public:
    Project* project = nullptr;
    Project* currentProject() override { return project; }
};

// Answers each request with the next list of files (none once the queue is empty: a cancel).
class FilesChooser : public VeltraFileChooser {
public:
    ::FileName show(const VeltraFileChooserRequest& request) override {
        const std::vector<::FileName> files = showFiles(request);
        return files.empty() ? ::FileName() : files.front();
    }
    std::vector<::FileName> showFiles(const VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return {};
        std::vector<::FileName> next = answers.front();
        answers.pop_front();
        return next;
    }
    std::deque<std::vector<::FileName>> answers;
    std::vector<VeltraFileChooserRequest> requests;
};

std::vector<::FileName> files(int count, const char* stem = "/shots/frame_") {
    std::vector<::FileName> names;
    for (int i = 0; i < count; ++i) names.emplace_back(std::string(stem) + std::to_string(i) + ".png");
    return names;
}

class FileAnimationDialogTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        services = std::make_unique<testdoubles::ScopedServices>(&changes, &projects, nullptr, &history);
        preferencesGraph = std::make_unique<ApplicationSettingsGraph>();
        project = std::make_unique<ApplicationProject>();
        projects.project = project.get();
        history.reset();
        previousSource = ResourceRecords::source();
        installResourceRecordBinding();
        std::string error;
        ASSERT_TRUE(loadResourceDataFile(
            error, ::FileName(std::filesystem::path(VELTRA_RESOURCE_FILE).parent_path().string())))
            << error;
        previousChooser = setVeltraFileChooser(&chooser);
        texture = project->rootGraph()->createNode(NT_TEX_IMAGE, 0, "texture", false, true, {0, 0});
        ASSERT_NE(texture, nullptr);
    }
    void TearDown() override {
        GuiTest::TearDown();
        dialog.reset();
        setVeltraFileChooser(previousChooser);
        projects.project = nullptr;
        project.reset();
        history.release();
        preferencesGraph.reset();
        releaseResourceRecords();
        setResourceBinding(nullptr);
        ResourceRecords::setSource(previousSource);
        services.reset();
    }

    Node& preferences() { return *preferencesGraph->localPreferencesNode(); }
    FileAnimationPrefsContent& open() {
        dialog = std::make_unique<FileAnimationPrefsContent>(texture);
        show(*dialog, dialog->getWidth(), dialog->getHeight());
        runLoopFor(20);  // the mode box's asynchronous selection
        return *dialog;
    }
    void press(juce::Button& button) { click(button, button.getWidth() / 2.0f, button.getHeight() / 2.0f); }
    void typeInto(NumericBox& box, const juce::String& text) {
        click(box, box.getWidth() / 2.0f, box.getHeight() / 2.0f);
        ASSERT_TRUE(box.isBeingEdited());
        if (juce::TextEditor* editor = box.getCurrentTextEditor()) editor->selectAll();
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), 0, c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
    }
    void addFiles(FileAnimationPrefsContent& content, int count, const char* stem = "/shots/frame_") {
        chooser.answers.push_back(files(count, stem));
        press(content.addFilesButton());
    }
    RegularAnimator* animator() {
        return dynamic_cast<RegularAnimator*>(texture->attributes().attribute(A_FILENAME).animator().get());
    }
    std::vector<std::string> animatedFiles() {
        std::vector<std::string> paths;
        if (RegularAnimator* a = animator())
            if (auto* values = dynamic_cast<const ConstRefArray<char const*>*>(a->values().get()))
                for (const char* v : *values) paths.emplace_back(v);
        return paths;
    }
    size_t undoSteps() const {
        size_t steps = 0;
        for (const RefPtr<UndoAction>& action : history.undoList())
            if (action->groupStart) ++steps;
        return steps;
    }
    // Assigns an animation of the files through a dialog that is not shown.
    void assign(int count, const char* stem = "/shots/frame_") {
        FileAnimationPrefsContent content(texture);
        chooser.answers.push_back(files(count, stem));
        content.addFiles();
        content.applyAnimation();
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    ChangeManager changes;
    CurrentProject projects;
    ApplicationUndoHistory history;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<ApplicationSettingsGraph> preferencesGraph;
    std::unique_ptr<ApplicationProject> project;
    ResourceRecordSource* previousSource = nullptr;
    FilesChooser chooser;
    VeltraFileChooser* previousChooser = nullptr;
    Node* texture = nullptr;
    std::unique_ptr<FileAnimationPrefsContent> dialog;
};

struct TimingCase {
    const char* name;
    int timeDisplay;
    AnimationType mode;
    int files;
    const char* perFile;
    const char* start;
    const char* total;  // typed only outside ONCE
    double shownTotal;
    size_t times;
    float firstTime, step, period, endTime;
};

class TimingTable : public FileAnimationDialogTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingTable, TypedTimingGivesTheAnimatorsPatternPeriodAndEndAndThePathsInListOrder) {
    const TimingCase& c = GetParam();
    preferences().setAttributeValue(A_TIME_DISPLAY, c.timeDisplay);
    FileAnimationPrefsContent& content = open();
    EXPECT_EQ(content.frameRateLabel().getText(), "24 FPS");
    addFiles(content, c.files);
    if (c.mode != ANIMATION_ONCE) content.modeBox().setSelectedId(c.mode, juce::sendNotificationSync);
    typeInto(content.perFileField(), c.perFile);
    typeInto(content.startField(), c.start);
    if (c.total != nullptr) {
        ASSERT_TRUE(content.totalField().isEnabled());
        typeInto(content.totalField(), c.total);
    } else {
        EXPECT_FALSE(content.totalField().isEnabled());
    }
    EXPECT_DOUBLE_EQ(content.totalField().getValue(), c.shownTotal);
    content.applyAnimation();

    RegularAnimator* result = animator();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->animationType(), c.mode);
    ASSERT_EQ(result->pattern().size(), c.times);
    for (size_t i = 0; i < c.times; ++i)
        EXPECT_NEAR(result->pattern()[i], c.firstTime + static_cast<float>(i) * c.step, 1e-5f) << "sample " << i;
    EXPECT_NEAR(result->period(), c.period, 1e-5f);
    EXPECT_NEAR(result->endTime(), c.endTime, 1e-5f);
    std::vector<std::string> expected;
    for (const ::FileName& f : files(c.files)) expected.push_back(f.getFullString());
    EXPECT_EQ(animatedFiles(), expected);
    EXPECT_EQ(undoSteps(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimingTable,
    ::testing::Values(
        TimingCase{"FramesOnce", 2, ANIMATION_ONCE, 10, "2", "0", nullptr, 20, 20, 0.0f, 2.0f / 24, 20.0f / 24, 0.75f},
        TimingCase{"SecondsOnce", 1, ANIMATION_ONCE, 4, "0.5", "1", nullptr, 2, 48, 1.0f, 0.5f, 2.0f, 2.5f},
        TimingCase{"FramesLoop", 2, ANIMATION_LOOP, 10, "2", "0", "48", 48, 48, 0.0f, 1.0f / 12, 4.0f, 2.0f}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(FileAnimationDialogTest, WithoutAProjectTheRateIs24AndNoTimeIsNaN) {
    projects.project = nullptr;
    FileAnimationPrefsContent& content = open();
    EXPECT_EQ(content.frameRate(), 24.0f);
    EXPECT_EQ(content.frameRateLabel().getText(), "24 FPS");
    addFiles(content, 3);
    content.updatePeriod();
    content.rebuildSampleTimes();
    EXPECT_FALSE(std::isnan(content.period()));
    for (float t : content.fileList().sampleTimes()) EXPECT_FALSE(std::isnan(t));
}

TEST_F(FileAnimationDialogTest, AnAbsurdTotalBuildsAMillionTimesAndLogsOneLine) {
    FileAnimationPrefsContent& content = open();
    addFiles(content, 2);
    content.modeBox().setSelectedId(ANIMATION_LOOP, juce::sendNotificationSync);
    testsupport::LogCapture log;
    content.totalField().setValue(1e30, true);
    EXPECT_EQ(content.fileList().sampleTimes().size(), kMaxAnimationSampleTimes);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("1e+30"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("1000000"), std::string::npos) << log.lines()[0];
}

TEST_F(FileAnimationDialogTest, ANodeWithoutAnimationOpensWithOnlyAddFilesAndTheStartField) {
    FileAnimationPrefsContent& content = open();
    EXPECT_EQ(content.mode(), ANIMATION_ONCE);
    EXPECT_EQ(content.modeBox().getText(), "Once");
    EXPECT_EQ(content.fileList().getName(), "textureFileList");
    EXPECT_TRUE(content.addFilesButton().isEnabled());
    EXPECT_EQ(content.addFilesButton().getTooltip(), "Load files from disk.");
    EXPECT_TRUE(content.startField().isEnabled());
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &content.fileList(), &content.perFileField(), &content.totalField(), &content.moveUpButton(),
             &content.moveDownButton(), &content.removeButton(), &content.clearButton(), &content.modeBox()})
        EXPECT_FALSE(c->isEnabled()) << c->getName();
    EXPECT_EQ(content.clearButton().getTooltip(), "Clear all animations.");
    EXPECT_EQ(content.moveUpButton().getTooltip(), "Move selected file up.");
    EXPECT_EQ(content.moveDownButton().getTooltip(), "Move selected file down.");
    EXPECT_EQ(content.removeButton().getTooltip(), "Remove selected file from list.");
    EXPECT_TRUE(dynamic_cast<MiniIconButton&>(content.moveUpButton()).getNormalImage().isValid());
    screenshot();
}

TEST_F(FileAnimationDialogTest, APackagedNodeCannotAddFiles) {
    texture->setAttributeValue(A_PACKAGE, std::string("/scenes/pack.tarq"));
    FileAnimationPrefsContent& content = open();
    EXPECT_FALSE(content.addFilesButton().isEnabled());
    EXPECT_EQ(content.addFilesButton().getTooltip(), "Adding new files to animations within a package is not supported");
}

TEST_F(FileAnimationDialogTest, ClearAndOkRemoveTheAnimatorInOneUndoStepThatUndoRestores) {
    assign(3);
    ASSERT_NE(animator(), nullptr);
    const size_t before = undoSteps();
    FileAnimationPrefsContent& content = open();
    EXPECT_EQ(content.fileList().files().size(), 3u);
    EXPECT_TRUE(content.clearButton().isEnabled());
    press(content.clearButton());
    EXPECT_TRUE(content.cleared());
    EXPECT_TRUE(content.fileList().files().empty());
    EXPECT_FALSE(content.clearButton().isEnabled());
    EXPECT_NE(animator(), nullptr) << "nothing reaches the node before Ok";
    content.applyAnimation();
    EXPECT_EQ(animator(), nullptr);
    EXPECT_EQ(undoSteps(), before + 1);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(animatedFiles().size(), 3u);
}

TEST_F(FileAnimationDialogTest, ClearThenTwoAddedFilesAndOkAssignTheTwo) {
    assign(3);
    FileAnimationPrefsContent& content = open();
    press(content.clearButton());
    addFiles(content, 2, "/other/take_");
    EXPECT_FALSE(content.cleared());
    content.applyAnimation();
    EXPECT_EQ(animatedFiles(), (std::vector<std::string>{"/other/take_0.png", "/other/take_1.png"}));
}

TEST_F(FileAnimationDialogTest, OneAddedFileLeavesTheFolderPreferenceAloneWhileTwoStoreTheFirst) {
    FileAnimationPrefsContent& content = open();
    addFiles(content, 1);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Choose files");
    EXPECT_TRUE(chooser.requests[0].multiple);
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::OPEN);
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_LAST_IMAGE_DIRECTORY), "");
    EXPECT_EQ(content.fileList().files().size(), 1u);
    addFiles(content, 2, "/more/m_");
    EXPECT_EQ(preferences().getAttributeValue<std::string>(A_LAST_IMAGE_DIRECTORY), "/more/m_0.png");
    EXPECT_EQ(content.fileList().files().size(), 3u);
    // ONCE: the total follows the whole list.
    EXPECT_DOUBLE_EQ(content.totalField().getValue(), 3.0);
    addFiles(content, 1);
    EXPECT_EQ(chooser.requests.back().start.getFullString(), "/more/m_0.png");
}

TEST_F(FileAnimationDialogTest, MovingAndRemovingSelectedFiles) {
    FileAnimationPrefsContent& content = open();
    addFiles(content, 4);
    AnimatedFileListComponent& list = content.fileList();
    list.selectRow(0);
    press(content.moveUpButton());
    EXPECT_EQ(list.files()[0], "/shots/frame_0.png");
    list.selectRow(3);
    press(content.moveDownButton());
    EXPECT_EQ(list.files()[3], "/shots/frame_3.png");

    juce::SparseSet<int> rows;
    rows.addRange({1, 3});
    list.setSelectedRows(rows);
    press(content.moveDownButton());
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/shots/frame_0.png", "/shots/frame_3.png",
                                                     "/shots/frame_1.png", "/shots/frame_2.png"}));
    EXPECT_TRUE(list.isRowSelected(2) && list.isRowSelected(3) && !list.isRowSelected(1));
    press(content.moveUpButton());
    EXPECT_EQ(list.files()[1], "/shots/frame_1.png");
    press(content.removeButton());
    EXPECT_EQ(list.files(), (std::vector<std::string>{"/shots/frame_0.png", "/shots/frame_3.png"}));
    EXPECT_DOUBLE_EQ(content.totalField().getValue(), 2.0);
}

TEST_F(FileAnimationDialogTest, ALongPathIsDrawnAsItsHeadAnEllipsisAndATailFromASeparator) {
    const juce::Font font = lookAndFeel.getFont();
    const juce::String path = "/volumes/projects/very_long_folder_name/renders/final/sequence/frame_0001.exr";
    const juce::String ellipsis = juce::String::charToString(static_cast<juce::juce_wchar>(0x2026));
    // The limit 1.3 x (width - 8) falls just short of the tail from "/final" on.
    const int width =
        static_cast<int>(font.getStringWidthFloat("/" + ellipsis + "/final/sequence/frame_0001.exr") / 1.3f) + 8;
    EXPECT_EQ(AnimatedFileListComponent::shortenedPath(path, font, width),
              "/" + ellipsis + "/sequence/frame_0001.exr");
    // A head up to the first separator run after a drive or host part is kept whole.
    const juce::String windows = "C:\\renders\\final\\sequence\\frame_0001.exr";
    const juce::String shown = AnimatedFileListComponent::shortenedPath(windows, font, 60);
    EXPECT_TRUE(shown.startsWith("C:\\" + ellipsis + "\\")) << shown;
    EXPECT_TRUE(shown.endsWith("\\frame_0001.exr")) << shown;
    EXPECT_EQ(AnimatedFileListComponent::shortenedPath(path, font, 2000), path);
    EXPECT_EQ(AnimatedFileListComponent::shortenedPath("no_separator_in_this_name.exr", font, 20),
              "no_separator_in_this_name.exr");
}

TEST_F(FileAnimationDialogTest, TheFactoryIsInstalledInTheInspectorsSeamAndShowsInASettingsDialog) {
    ASSERT_TRUE(FileAnimationPrefsComponent::isAvailable());
    std::unique_ptr<FileAnimationPrefsComponent> content = FileAnimationPrefsComponent::create(texture);
    ASSERT_NE(dynamic_cast<FileAnimationPrefsContent*>(content.get()), nullptr);
    SettingsComponent settings(content.get(), "Assign new texture animation", 4, "Ok", "Cancel");
    show(settings, settings.getWidth(), settings.getHeight());
    EXPECT_EQ(testsupport::textsCutWhenPainted(settings), "") << "no text of the dialog is cut";
    screenshot();
}

}  // namespace
}  // namespace prefs_test
