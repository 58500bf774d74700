// The file-backed editors: the load-file edit on every editor that has it (one undo step that detaches the
// package and the animation, undone whole; a cancelled chooser and a reload add no step), the texts of the volume,
// image and mesh editors, the import settings dialog (unchanged: no evaluation; changed: one reload, no undo
// step), the animation dialog seam, the file and directory choosers, the group's input buttons, the texture
// editors, and screenshots.
#include <functional>
#include <memory>

#include "FileDoubles.h"
#include "app/FileChoosers.h"
#include "inspector/FileComponent.h"
#include "inspector/FileItemEdits.h"
#include "inspector/FloatTextureComponent.h"
#include "inspector/GeometryArchiveComponent.h"
#include "inspector/GeometryGroupComponent.h"
#include "inspector/GeometryScatterComponent.h"
#include "inspector/ImageTextureComponent.h"
#include "inspector/MeshComponent.h"
#include "inspector/RgbTextureComponent.h"
#include "inspector/VolumeComponent.h"
#include "nodes/NodePinInfo.h"
#include "testsupport/LogCapture.h"
#include "widgets/SettingsDialogWindow.h"

namespace inspectortest {
namespace {

// Drives the file-backed editors by clicks, or by direct buttonClicked() calls, and then reads
// back the node's attributes, the undo step count and the labels. What an edit will find is
// arranged beforehand in the fixture's doubles: files holds what can load, chooser holds the
// queued picks, and dialog holds the answer and the change to make. The expectations follow the
// press directly, so an edit has to be finished by the time the press returns. History, load
// counts and update counts are shared by the cases of a loop, so a case either resets them or
// compares against a value taken just before its press.
std::string text(const NodeItem& item, AttributeId id) { return item.getAttributeValue<std::string>(id); }
bool animated(const NodeItem& item, AttributeId id) { return item.attributes().attribute(id).animator() != nullptr; }

// Adds one host window that the editors of a test share, so that clicks reach shown components and
// a screenshot takes in several editors. The host is a member, so editors held in a test's locals
// go first, and a JUCE component detaches itself from its parent when destroyed.
class FileEditorsTest : public FileEditorTest {
protected:
    // Clicks the middle of a button of a shown editor.
    void press(juce::Button& button) { click(button, button.getWidth() / 2.0f, button.getHeight() / 2.0f); }
    // The editor, sized for the width, placed below the editors placed before it in the one window of the test.
    template <typename Editor>
    Editor& place(Editor& editor, int width = 360) {
        // The window opens with the first placed editor, so a test that places none opens no host
        // window.
        if (!hostShown_) {
            // Opaque promises JUCE that paint() covers the whole area. Host::paint() keeps that
            // promise with fillAll(); without it, stale pixels could show between the editors.
            host_.setOpaque(true);
            show(host_, 380, 600);
            hostShown_ = true;
        }
        // The width is set first because the height is read next, both for the wrap and for the
        // next editor's top.
        editor.setWidth(width);
        // Wraps to the top when the editor would cross the lower edge. With editors 54 high, each
        // takes 58 pixels: the tenth stands at 522 and ends at 576, and the eleventh would end at
        // 634, past 600, so it goes to 0. It then lies over the first one and receives the clicks
        // there, being the newest child.
        if (nextY_ + editor.getHeight() > host_.getHeight()) nextY_ = 0;
        editor.setTopLeftPosition(0, nextY_);
        nextY_ += editor.getHeight() + 4;
        // The host takes no ownership; the caller keeps the editor alive for as long as it is to
        // be clicked or drawn.
        host_.addAndMakeVisible(editor);
        // Lets pending messages be handled before the test clicks the editor.
        runLoopFor(10);
        return editor;
    }
    // Takes the editor and hands it straight back. Dropping the result destroys the editor and so
    // removes it from the window.
    std::unique_ptr<ItemSubComponent> shown(std::unique_ptr<ItemSubComponent> editor, int width = 360) {
        place(*editor, width);
        return editor;
    }

    struct Host : juce::Component {
        void paint(juce::Graphics& g) override { g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId)); }
    } host_;
    bool hostShown_ = false;
    // Top of the next editor, 4 pixels below the last one placed.
    int nextY_ = 0;
};

// One editor with the load-file edit: the item it edits, the file it loads and its load button.
struct LoadCase {
    const char* name;
    // Yields a NodeItem rather than a Node because the archive case creates a graph.
    std::function<NodeItem*()> makeItem;
    const char* file;
    std::function<std::unique_ptr<ItemSubComponent>(NodeItem*)> makeEditor;
    std::function<juce::Button&(ItemSubComponent&)> loadButton;
};

template <typename Editor>
std::function<juce::Button&(ItemSubComponent&)> loadOf() {
    // The cast is unchecked: Editor must be the very type that makeEditor of the same case builds,
    // otherwise the call is undefined.
    return [](ItemSubComponent& editor) -> juce::Button& { return static_cast<Editor&>(editor).loadButton(); };
}

TEST_F(FileEditorsTest, LoadingAFileIsOneUndoStepThatDetachesThePackageAndTheAnimation) {
    files.images["/files/new.png"] = {{4, 4}, 64};
    files.meshes.insert("/files/new.obj");
    files.volumes.insert("/files/new.vdb");
    // Keeps the editors of finished cases alive and in the window until the screenshot after the
    // loop.
    std::vector<std::unique_ptr<ItemSubComponent>> editors;
    files.scatters["/files/new.txt"] = {Matrix<float>()};
    // The old packaged file loads too: a node whose load fails may go back to its last good file.
    files.images["inner/old.file"] = {{1, 1}, 4};
    files.meshes.insert("inner/old.file");
    files.volumes.insert("inner/old.file");
    files.scatters["inner/old.file"] = {Matrix<float>()};
    const LoadCase cases[] = {
        {"image", [this] { return add(NT_TEX_IMAGE, "Image"); }, "/files/new.png",
         [](NodeItem* item) { return std::make_unique<ImageTextureComponent>(item); }, loadOf<ImageTextureComponent>()},
        {"mesh", [this] { return add(NT_GEO_MESH, "Mesh"); }, "/files/new.obj",
         [](NodeItem* item) { return std::make_unique<MeshComponent>(item); }, loadOf<MeshComponent>()},
        {"volume", [this] { return add(NT_GEO_VOLUME, "Volume"); }, "/files/new.vdb",
         [](NodeItem* item) { return std::make_unique<VolumeComponent>(item); },
         [](ItemSubComponent& e) -> juce::Button& {
             // The volume editor's buttons are reached by index, so this case has its own lambda
             // instead of loadOf().
             return static_cast<VolumeComponent&>(e).button(VolumeComponent::LOAD);
         }},
        {"archive",
         [this]() -> NodeItem* {
             return root().createGraph(GT_GEOMETRYARCHIVE, 0, "Archive", false, {0, 0});
         },
         "/files/new.abc", [](NodeItem* item) { return std::make_unique<GeometryArchiveComponent>(item); },
         loadOf<GeometryArchiveComponent>()},
        {"scatter", [this] { return add(NT_GEO_SCATTER, "Scatter"); }, "/files/new.txt",
         [](NodeItem* item) { return std::make_unique<GeometryScatterComponent>(item); },
         loadOf<GeometryScatterComponent>()},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        NodeItem* item = c.makeItem();
        ASSERT_NE(item, nullptr);
        // Gives the item the package, the packaged file name and the animator that the undo below
        // has to bring back. It must leave no undo step itself, as zero steps are expected after
        // the first press.
        packagedAnimatedNode(*item);
        auto editor = shown(c.makeEditor(item));
        juce::Button& load = c.loadButton(*editor);

        // A cancelled chooser writes nothing and opens no step.
        press(load);
        // No choice was queued for this press, which the chooser double answers as a cancel.
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(text(*item, A_PACKAGE), "/scenes/old.tarq");

        // The press takes this one choice out again, so the next case starts with an empty queue
        // and its first press is a cancel once more.
        chooser.choices.push_back(FileName(c.file));
        press(load);
        // Package, file name and animator all change, yet they count as a single step, so one undo
        // restores the three together.
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_EQ(text(*item, A_PACKAGE), "");
        EXPECT_EQ(text(*item, A_FILENAME), c.file);
        EXPECT_FALSE(animated(*item, A_FILENAME));

        ASSERT_TRUE(history.undo());
        EXPECT_EQ(text(*item, A_PACKAGE), "/scenes/old.tarq");
        EXPECT_EQ(text(*item, A_FILENAME), "inner/old.file");
        EXPECT_TRUE(animated(*item, A_FILENAME));
        EXPECT_EQ(undoSteps(), 0u);
        editors.push_back(std::move(editor));
        // The next case uses the same history and expects zero steps after its cancelled press.
        history.reset();
    }
    screenshot("load-editors");
    // Five cases with two presses each; a cancelled press is recorded as a request too.
    ASSERT_EQ(chooser.requests.size(), 10u);
    // Requests 0 and 1 belong to the image case, so 2 is the cancelled press of the mesh case.
    EXPECT_EQ(chooser.requests[2].title, "Select mesh file");
}

TEST_F(FileEditorsTest, ReloadAddsNoStepAndReadsTheFileAgain) {
    files.meshes.insert("/files/a.obj");
    files.volumes.insert("/files/a.vdb");
    files.images["/files/a.png"] = {{2, 2}, 16};
    struct ReloadCase {
        NodeType type;
        const char* file;
        std::function<std::unique_ptr<ItemSubComponent>(NodeItem*)> makeEditor;
        std::function<juce::Button&(ItemSubComponent&)> reloadButton;
    };
    const ReloadCase cases[] = {
        {NT_GEO_MESH, "/files/a.obj", [](NodeItem* i) { return std::make_unique<MeshComponent>(i); },
         [](ItemSubComponent& e) -> juce::Button& { return static_cast<MeshComponent&>(e).reloadButton(); }},
        {NT_GEO_VOLUME, "/files/a.vdb", [](NodeItem* i) { return std::make_unique<VolumeComponent>(i); },
         [](ItemSubComponent& e) -> juce::Button& {
             return static_cast<VolumeComponent&>(e).button(VolumeComponent::RELOAD);
         }},
        {NT_TEX_IMAGE, "/files/a.png", [](NodeItem* i) { return std::make_unique<ImageTextureComponent>(i); },
         [](ItemSubComponent& e) -> juce::Button& { return static_cast<ImageTextureComponent&>(e).reloadButton(); }},
    };
    for (const ReloadCase& c : cases) {
        SCOPED_TRACE(c.file);
        Node* node = add(c.type, "Node");
        auto editor = shown(c.makeEditor(node));
        juce::Button& reload = c.reloadButton(*editor);
        EXPECT_FALSE(reload.isEnabled());
        chooser.choices.push_back(FileName(c.file));
        // Loads through the chooser without touching the editor, so the Reload button can become
        // enabled only by following the node.
        loadFileIntoItem(node);
        ASSERT_TRUE(reload.isEnabled());
        // The load above was an undoable edit; clearing it makes the zero below speak for the
        // reload alone.
        history.reset();
        // The counter runs on over the cases, so the reload is measured as a difference of exactly
        // one.
        const int loads = files.loads;
        press(reload);
        EXPECT_EQ(files.loads, loads + 1);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(node->getAttributeValue<bool>(A_RELOAD));  // the evaluation took the request
    }
}

TEST_F(FileEditorsTest, VolumeSummaryCountsInSixtyFourBitsAndWritesTheMaximaInGeneralForm) {
    // 1024 * 1024 * 4096 is 2^32, one more than an unsigned 32-bit integer holds, so a 32-bit
    // product would wrap to 0. General form with six significant digits turns to an exponent at
    // one million, hence 1e+06.
    EXPECT_EQ(volumeSummaryText({1024, 1024, 4096}, 0.5f, 12.25f, 1e6f),
              "1024 x 1024 x 4096, 4294967296 voxels\r\nmax abs/scat/emis: 0.5 / 12.25 / 1e+06");
    // Below that limit the maxima are plain, without trailing zeros: 0 and 1 rather than 0.0 and
    // 1.0.
    EXPECT_EQ(volumeSummaryText({256, 128, 64}, 0.0f, 1.0f, 0.125f),
              "256 x 128 x 64, 2097152 voxels\r\nmax abs/scat/emis: 0 / 1 / 0.125");

    Node* volume = add(NT_GEO_VOLUME, "Volume");
    VolumeComponent editor(volume);
    place(editor);
    EXPECT_EQ(editor.fileLabel().getText(), "-");
    EXPECT_FALSE(editor.button(VolumeComponent::RELOAD).isEnabled());
    EXPECT_FALSE(editor.button(VolumeComponent::SETTINGS).isEnabled());
    EXPECT_TRUE(editor.button(VolumeComponent::LOAD).isEnabled());
    EXPECT_FALSE(editor.button(VolumeComponent::ANIMATION).isEnabled());  // no animation dialog installed
    // The buttons are 18 wide and 21 apart, which leaves gaps of 3: they start at 5, 26, 47 and
    // 68. The cast relies on the button indices running from 0 to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(editor.button(static_cast<VolumeComponent::ButtonIndex>(i)).getBounds(),
                  juce::Rectangle<int>(5 + 21 * i, 0, 18, 18));
    // The labels start where a fifth button would, 5 + 21 * 4 = 89, and take the rest of the
    // width.
    EXPECT_EQ(editor.fileLabel().getBounds(), juce::Rectangle<int>(89, 0, 360 - 89, 18));
    // The summary has two lines of 18 below the file line, which gives the height of 54 checked
    // next.
    EXPECT_EQ(editor.summaryLabel().getBounds(), juce::Rectangle<int>(89, 18, 360 - 89, 36));
    EXPECT_EQ(editor.getHeight(), 54);

    files.volumes.insert("/files/smoke.vdb");
    chooser.choices.push_back(FileName("/files/smoke.vdb"));
    // Calls the handler directly, so this checks the edit and the labels without a pointer click.
    editor.buttonClicked(&editor.button(VolumeComponent::LOAD));
    EXPECT_EQ(editor.fileLabel().getText(), "/files/smoke.vdb");
    EXPECT_TRUE(editor.button(VolumeComponent::SETTINGS).isEnabled());
    screenshot("volume");
}

TEST_F(FileEditorsTest, ImageInfoShowsSizeSourceAndWholeKilobytesOfALoadedImageOnly) {
    // The size in the label comes from the stored byte count: 2359296 / 1024 = 2304. Worked out
    // from the dimensions it would be 640 * 480 * 4 / 1024 = 1200, so the two sources cannot be
    // confused.
    files.images["/files/big.png"] = {{640, 480}, 2'359'296};
    // Less than 1024 bytes, so the whole-number division gives 0 KB; rounding to nearest would
    // give 1.
    files.images["/files/small.png"] = {{16, 16}, 1000};
    // Keyed by the path inside the package, without the package's own path.
    files.images["tex/wood.png"] = {{1, 1}, 4};
    Node* node = add(NT_TEX_IMAGE, "Image");
    auto editor = shown(std::make_unique<ImageTextureComponent>(node));
    auto& image = static_cast<ImageTextureComponent&>(*editor);
    EXPECT_EQ(image.infoLabel().getText(), "-");
    EXPECT_EQ(image.fileLabel().getText(), "-");
    EXPECT_FALSE(image.reloadButton().isEnabled());
    EXPECT_EQ(image.getHeight(), 36);

    chooser.choices.push_back(FileName("/files/big.png"));
    press(image.loadButton());
    EXPECT_EQ(image.infoLabel().getText(), "640x480 pixels, 8-bit RGBA, 2304 KB");
    EXPECT_EQ(image.fileLabel().getText(), "/files/big.png");
    EXPECT_TRUE(image.reloadButton().isEnabled());
    screenshot("image");

    chooser.choices.push_back(FileName("/files/small.png"));
    press(image.loadButton());
    EXPECT_EQ(image.infoLabel().getText(), "16x16 pixels, 8-bit RGBA, 0 KB");

    // A file in a package shows the package, "::" and the file's last token.
    node->setAttributeValue(A_PACKAGE, std::string("/p/scene.tarq"));
    node->setAttributeValue(A_FILENAME, std::string("tex/wood.png"));
    // The attributes were written directly, with no button involved, so the label has to follow
    // the node's evaluation.
    node->evaluate(true, true);
    EXPECT_EQ(image.fileLabel().getText(), "/p/scene.tarq::wood.png");

    // A file that does not load leaves "-" and no reload.
    auto failed = shown(std::make_unique<ImageTextureComponent>(add(NT_TEX_IMAGE, "Missing")));
    auto& missing = static_cast<ImageTextureComponent&>(*failed);
    chooser.choices.push_back(FileName("/files/missing.png"));
    press(missing.loadButton());
    EXPECT_EQ(missing.infoLabel().getText(), "-");
    // A file name was chosen, but Reload depends on a successful load and not on a name being
    // there.
    EXPECT_FALSE(missing.reloadButton().isEnabled());
}

TEST_F(FileEditorsTest, MeshShowsFileWithMeshIdAndPolygonCount) {
    files.meshes.insert("/files/body.obj");
    Node* mesh = add(NT_GEO_MESH, "Mesh");
    auto editor = shown(std::make_unique<MeshComponent>(mesh));
    auto& component = static_cast<MeshComponent&>(*editor);
    EXPECT_EQ(component.fileLabel().getText(), "-");
    EXPECT_EQ(component.polygonLabel().getText(), "-");
    EXPECT_FALSE(component.reloadButton().isEnabled());
    EXPECT_FALSE(component.settingsButton().isEnabled());
    EXPECT_TRUE(component.loadButton().isEnabled());
    // The label starts at 68 = 5 + 21 * 3, the place after three buttons at the volume editor's
    // spacing, on the second line of 18.
    EXPECT_EQ(component.polygonLabel().getBounds(), juce::Rectangle<int>(68, 18, 360 - 68, 18));

    chooser.choices.push_back(FileName("/files/body.obj"));
    press(component.loadButton());
    EXPECT_EQ(component.fileLabel().getText(), "/files/body.obj");
    // The wording does not change for a count of one.
    EXPECT_EQ(component.polygonLabel().getText(), "1 polygons");
    EXPECT_TRUE(component.settingsButton().isEnabled());

    mesh->setAttributeValue(A_MESH_ID, std::string("body"));
    mesh->evaluate(true, true);
    // The mesh id follows a single colon, unlike the double colon between a package and its file.
    EXPECT_EQ(component.fileLabel().getText(), "/files/body.obj:body");
    screenshot("mesh");
}

TEST_F(FileEditorsTest, ImportSettingsReloadOnceWithoutAnUndoStepOnlyWhenChanged) {
    files.meshes.insert("/files/m.obj");
    files.volumes.insert("/files/v.vdb");
    struct SettingsCase {
        NodeType type;
        const char* file;
        AttributeId setting;
        std::function<std::unique_ptr<ItemSubComponent>(NodeItem*)> makeEditor;
        std::function<juce::Button&(ItemSubComponent&)> settingsButton;
    };
    const SettingsCase cases[] = {
        {NT_GEO_MESH, "/files/m.obj", A_GEOIMP_SCALE_UNIT, [](NodeItem* i) { return std::make_unique<MeshComponent>(i); },
         [](ItemSubComponent& e) -> juce::Button& { return static_cast<MeshComponent&>(e).settingsButton(); }},
        {NT_GEO_VOLUME, "/files/v.vdb", A_GEOIMP_SCALE_UNIT,
         [](NodeItem* i) { return std::make_unique<VolumeComponent>(i); },
         [](ItemSubComponent& e) -> juce::Button& {
             return static_cast<VolumeComponent&>(e).button(VolumeComponent::SETTINGS);
         }},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.file);
        Node* node = add(c.type, "Node");
        chooser.choices.push_back(FileName(c.file));
        // The file is loaded before the editor is built, so the settings button has to be enabled
        // from the editor's construction on.
        loadFileIntoItem(node);
        history.reset();
        auto editor = shown(c.makeEditor(node));
        juce::Button& settings = c.settingsButton(*editor);
        const int before = node->getAttributeValue<int32_t>(c.setting);
        // Taken after the load and the construction of the editor, so that nothing but the presses
        // below can move the counts.
        int loads = files.loads;
        int evaluations = updates.count;

        // Confirmed without a change: nothing reloads or evaluates.
        dialog.answer = SettingsDialogRunner::kOk;
        // Besides leaving the values alone, this drops the lambda of the previous case, which
        // refers to that iteration's local before. It has to happen ahead of the first press.
        dialog.edit = nullptr;
        press(settings);
        // Stops here if no dialog opened, because back() on an empty list is undefined.
        ASSERT_FALSE(dialog.titles.empty());
        EXPECT_EQ(dialog.titles.back(), "Import settings for " + FileName(c.file).getFileString());
        EXPECT_EQ(updates.count, evaluations);
        EXPECT_EQ(files.loads, loads);

        // Cancelled with a change: nothing either.
        dialog.edit = [&](AttributeSet& values) { values.attribute(c.setting).setInt(before + 1); };
        dialog.answer = 2;
        press(settings);
        EXPECT_EQ(updates.count, evaluations);
        // The dialog edited values of its own, so the cancelled change has not reached the node.
        EXPECT_EQ(node->getAttributeValue<int32_t>(c.setting), before);

        // Confirmed with a change: copied, reloaded and evaluated once, no undo step.
        dialog.answer = SettingsDialogRunner::kOk;
        // The edit set for the cancelled press is still installed; the answer is the one
        // difference between the two presses.
        press(settings);
        EXPECT_EQ(node->getAttributeValue<int32_t>(c.setting), before + 1);
        // Still measured from the first baseline, which holds because the two presses before this
        // one loaded nothing.
        EXPECT_EQ(files.loads, loads + 1);
        EXPECT_EQ(updates.count, evaluations + 1);
        EXPECT_EQ(undoSteps(), 0u);
    }
}

TEST_F(FileEditorsTest, AnimationButtonsRunTheDialogOnlyWithAnInstalledContent) {
    Node* image = add(NT_TEX_IMAGE, "Image");
    {
        // This editor is gone before a content is installed. The next one is built afterwards, so
        // what is checked is the button's state in a newly built editor.
        ImageTextureComponent editor(image);
        EXPECT_FALSE(editor.animationButton().isEnabled());
    }
    // The factory is static and outlives the test, so the previous one is kept and put back at the
    // end.
    const auto previous = FileAnimationPrefsComponent::setFactory(&CountingAnimationContent::create);
    auto editor = shown(std::make_unique<ImageTextureComponent>(image));
    auto& component = static_cast<ImageTextureComponent&>(*editor);
    ASSERT_TRUE(component.animationButton().isEnabled());
    // The press opens the dialog, so it is passed as a callback and runs while answerDialog() can
    // supply the answer.
    answerDialog(kSettingsDialogCancel, [&] { press(component.animationButton()); });
    // The counters are static and compared as absolute values, so they have to be zero when this
    // test starts.
    EXPECT_EQ(CountingAnimationContent::created, 1);
    EXPECT_EQ(CountingAnimationContent::applied, 0);
    answerDialog(kSettingsDialogOk, [&] { press(component.animationButton()); });
    // A second press builds a new content rather than showing the first again; applied moves with
    // the OK answer alone.
    EXPECT_EQ(CountingAnimationContent::created, 2);
    EXPECT_EQ(CountingAnimationContent::applied, 1);
    FileAnimationPrefsComponent::setFactory(previous);
}

// The application's chooser seam, answering from a queue.
class QueuedChooser : public VeltraFileChooser {
public:
    // Installs itself and keeps the chooser it replaces. Nested instances have to be destroyed in
    // reverse order for the restoring to come out right.
    QueuedChooser() : previous_(setVeltraFileChooser(this)) {}
    ~QueuedChooser() override { setVeltraFileChooser(previous_); }
    FileName show(const VeltraFileChooserRequest& request) override {
        // Recorded before the queue is looked at, so cancelled requests count as well.
        requests.push_back(request);
        // An empty file name stands for a cancel.
        if (answers.empty()) return {};
        FileName answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Taken from the front, one per request.
    std::deque<FileName> answers;
    std::vector<VeltraFileChooserRequest> requests;

private:
    // Not owned; it has to outlive this object, which reinstalls it.
    VeltraFileChooser* previous_;
};

TEST_F(FileEditorsTest, FileNodesOpenTheirChooserInTheirModeAndDirectoriesTheDirectoryChooser) {
    QueuedChooser app;
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    const FileName writable(folder.getChildFile("veltra-file-editor.exr").getFullPathName().toStdString());
    Node* file = add(NT_FILE, "Output");
    Node* directory = add(NT_DIRECTORY, "Folder");

    StringPinInfo saving("", 0, "*.exr");
    // Turns the editor into one that saves, which gives the SAVE mode expected below. The info is
    // handed over by pointer and is declared before the editor, so it outlives it.
    saving.newFile = true;
    FileComponent output(&saving, file);
    place(output, 300);
    EXPECT_EQ(output.pathLabel().getText(), "-");
    EXPECT_TRUE(output.savesFile());
    EXPECT_EQ(output.browseButton().getBounds(), juce::Rectangle<int>(0, 0, 18, 16));
    app.answers.push_back(writable);
    output.buttonClicked(&output.browseButton());
    // Guards the indexing that follows.
    ASSERT_EQ(app.requests.size(), 1u);
    EXPECT_EQ(app.requests[0].mode, VeltraFileChooserRequest::SAVE);
    EXPECT_EQ(app.requests[0].title, "Output");
    EXPECT_EQ(app.requests[0].wildcards, "*.exr");
    EXPECT_EQ(text(*file, A_VALUE), writable.getFullString());
    EXPECT_EQ(output.pathLabel().getText(), juce::String(writable.getFullString()));
    EXPECT_EQ(undoSteps(), 1u);

    // A cancelled chooser changes nothing.
    output.buttonClicked(&output.browseButton());
    // The single answer was used up by the first click, so this request is a cancel.
    EXPECT_EQ(undoSteps(), 1u);

    // A pin without a pattern gets "*"; a directory node asks the directory chooser whatever its info says.
    StringPinInfo plain;
    plain.filePattern = "";
    // Never placed in the window; its handler works without the editor being shown.
    FileComponent folderEditor(&plain, directory);
    EXPECT_EQ(folderEditor.wildcard(), "*");
    app.answers.push_back(FileName(folder.getFullPathName().toStdString()));
    folderEditor.buttonClicked(&folderEditor.browseButton());
    // The save, the cancelled save and the directory request, so the last one is at index 2.
    ASSERT_EQ(app.requests.size(), 3u);
    EXPECT_EQ(app.requests[2].mode, VeltraFileChooserRequest::DIRECTORY);
    EXPECT_EQ(text(*directory, A_VALUE), folder.getFullPathName().toStdString());
    screenshot("file");
}

TEST_F(FileEditorsTest, GroupInputButtonsAreOneStepEachAndRemoveStopsAtZero) {
    Node* group = add(NT_GEO_GROUP, "Group");
    auto editor = shown(std::make_unique<GeometryGroupComponent>(group));
    auto& component = static_cast<GeometryGroupComponent&>(*editor);
    EXPECT_EQ(component.removeButton().getBounds(), juce::Rectangle<int>(80, 0, 77, 16));
    // Starts from a known count of zero, whatever a new group begins with.
    group->setAttributeValue(A_PIN_COUNT, 0);
    group->evaluate(false, false);
    // Drops whatever the setup recorded, so the step counts below are absolute.
    history.reset();

    // Has to exist before the press to catch its messages. At zero the button must neither open
    // nor end a transaction; ending one that was not opened would log this line.
    testsupport::LogCapture log;
    press(component.removeButton());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(log.contains("endTransaction() called with no active transaction"));

    press(component.addButton());
    EXPECT_EQ(group->getAttributeValue<int32_t>(A_PIN_COUNT), 1);
    EXPECT_EQ(undoSteps(), 1u);
    press(component.removeButton());
    EXPECT_EQ(group->getAttributeValue<int32_t>(A_PIN_COUNT), 0);
    // Adding and removing are separate steps even though they cancel each other out.
    EXPECT_EQ(undoSteps(), 2u);
    ASSERT_TRUE(history.undo());
    // The undo takes back the removal alone, 0 to 1, and leaves the earlier addition in place.
    EXPECT_EQ(group->getAttributeValue<int32_t>(A_PIN_COUNT), 1);
    screenshot("group");
}

TEST_F(FileEditorsTest, TextureEditorsKeepToTheirLimitsAndMergePickerChanges) {
    // The node form of the grey texture accepts any value from 0 up and drags over 0 to 1.
    Node* grey = add(NT_TEX_FLOAT, "Grey");
    FloatTextureComponent greyEditor(grey);
    place(greyEditor, 300);
    // 43 + 257 = 300, so the box reaches the right edge of the editor.
    EXPECT_EQ(greyEditor.valueBox().getBounds(), juce::Rectangle<int>(43, 0, 257, 16));
    typeInto(greyEditor.valueBox(), "2.5");
    // 2.5 lies beyond the drag range and is stored unclamped, unlike the colour channels below.
    EXPECT_FLOAT_EQ(grey->getAttributeValue<float>(A_VALUE), 2.5f);
    EXPECT_EQ(undoSteps(), 1u);

    // Typing 1.5 into a channel stores 1; picker changes within a second are one step.
    Node* colour = add(NT_TEX_RGB, "Colour");
    RgbTextureComponent rgb(colour);
    place(rgb, 300);
    EXPECT_EQ(rgb.getHeight(), 54);
    EXPECT_EQ(rgb.colorSwatch().getBounds(), juce::Rectangle<int>(0, 0, 43, 54));
    // The third box ends at 38 + 16 = 54, the editor's height, and at 68 + 232 = 300, its width.
    EXPECT_EQ(rgb.channelBox(2).getBounds(), juce::Rectangle<int>(68, 38, 232, 16));
    EXPECT_EQ(rgb.channelLabel(1).getText(), "G");
    typeInto(rgb.channelBox(0), "1.5");
    EXPECT_FLOAT_EQ(value(*colour, 0), 1.0f);
    // Taken after the typed value, whose own step must not count towards the picker's.
    const size_t steps = undoSteps();
    rgb.colorSwatch().setColor(ColorF::fromRgb(0.25f, 0.5f, 0.75f));
    // Called by hand in place of the picker's notification, after the swatch has its new colour.
    rgb.colorChanged(rgb.colorSwatch());
    // The fixture's clock decides about merging, not real time. 500 ms lies within the one second,
    // so the second change joins the first step.
    clockMs += 500;
    rgb.colorSwatch().setColor(ColorF::fromRgb(0.3f, 0.6f, 0.9f));
    rgb.colorChanged(rgb.colorSwatch());
    EXPECT_EQ(undoSteps(), steps + 1);
    // Merging keeps the latest colour: blue is 0.9 from the second change, not 0.75 from the
    // first.
    EXPECT_FLOAT_EQ(value(*colour, 2), 0.9f);
    // The channel boxes follow a change made in the picker. The box holds a double, so it is
    // narrowed before comparing with 0.6f.
    EXPECT_FLOAT_EQ(static_cast<float>(rgb.channelBox(1).getValue()), 0.6f);
    screenshot("textures");
}

}  // namespace
}  // namespace inspectortest
