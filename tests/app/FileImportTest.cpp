// The import of dropped and chosen files into a node graph with the real OBJ loader and scene reader: the
// extension table, the insert position, undo, macros and packages, reader errors, the image menu, and the
// message that opens a file dropped on the main window.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "UndoFixture.h"
#include "app/FileChoosers.h"
#include "app/FileImport.h"
#include "apptestsupport/RecordingWindow.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "files/VolumeFileResource.h"
#include "foundation/FileLock.h"
#include "foundation/MessageBox.h"
#include "services/AppServices.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempDir.h"

using namespace apptest;
using testsupport::TempDir;

namespace {

// The smallest mesh the tests need: three vertices and one face, whose indices count from 1 as OBJ
// requires.
constexpr const char* kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
// A 1x1 grey PNG and a 1x1 Radiance HDR image.
const std::string kGreyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00"
    "\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63\x68\x00\x00\x00\x82\x00\x81\x77"
    "\xcd\x72\xb6\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    67);
// The pixel is appended as a C string, which works only because none of its bytes is zero. The PNG
// above contains zero bytes and therefore passes its length explicitly.
const std::string kHdr = std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n") + "\x80\x80\x80\x81";

// Keeps title and text of each message, because some tests check the wording and others that no
// box appeared. The previous presenter and message mode come back when it is destroyed.
class RecordingBoxes : public MessageBoxPresenter {
public:
    std::vector<std::pair<std::string, std::string>> shown;
    // Messages reach a presenter only in mode 0, the mode of the running application.
    RecordingBoxes() : previous_(setMessageBoxPresenter(this)), previousMode_(messageMode()) { setMessageMode(0); }
    ~RecordingBoxes() override {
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

class FileImportTest : public UndoSceneTest {
protected:
    TempDir dir;
    RecordingBoxes boxes;

    // Writes the file and returns its full path, so that a test can create its input right inside
    // the list it imports.
    std::string file(const std::string& name, const std::string& bytes) {
        testsupport::writeFileBytes(dir / name, bytes);
        return (dir / name).string();
    }
    // Builds a scene with the given number of nodes in one graph. The graph has id 1, so node ids
    // start at 2: scene(3) gives ids 2, 3 and 4 with the names m0, m1 and m2.
    static std::string scene(int nodes, const std::string& prefix = "m") {
        std::string text = "<?xml version='1.0'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'>\n";
        for (int i = 0; i < nodes; ++i)
            text += "  <node id='" + std::to_string(i + 2) + "' type='39' name='" + prefix + std::to_string(i) + "'/>\n";
        return text + " </graph>\n</VLS2>\n";
    }
};

TEST_F(FileImportTest, MeshFilesBecomeNodesFortyUnitsApartInOneUndoStep) {
    // The upper-case extension of the last file checks that the extension lookup ignores case.
    const std::vector<std::string> paths = {file("teapot.obj", kTriangle), file("cup.obj", kTriangle),
                                            file("plate.OBJ", kTriangle)};
    // The drop point is the position of the first node, and each further node goes 40 lower: y is
    // 20, then 60, then 100.
    importDroppedFiles(paths, &root, {10, 20});
    const std::pair<const char*, float> expected[] = {{"teapot.obj", 20}, {"cup.obj", 60}, {"plate.OBJ", 100}};
    for (const auto& [name, y] : expected) {
        Node* node = findNode(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->type(), NT_GEO_MESH);
        EXPECT_EQ(node->position(), (Vec2<float>{10, y})) << name;
    }
    // One undo must remove all three nodes and leave nothing more to undo, which shows that the
    // drop was recorded as a single step.
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(root.items().empty());
    EXPECT_FALSE(history.canUndo());
}

TEST_F(FileImportTest, MeshThatDoesNotLoadMakesNothingAndKeepsThePoint) {
    testsupport::LogCapture quiet;
    // Only files that produce a node move the insert point. The missing mesh and the text file lie
    // between the two good ones, yet b.obj lands at 40 and not at 120.
    const std::vector<std::string> paths = {file("a.obj", kTriangle), (dir / "missing.obj").string(),
                                            file("notes.txt", "x"), file("b.obj", kTriangle)};
    importDroppedFiles(paths, &root, {0, 0});
    EXPECT_EQ(root.items().size(), 2u);
    ASSERT_NE(findNode("b.obj"), nullptr);
    EXPECT_EQ(findNode("b.obj")->position().y, 40);
}

TEST_F(FileImportTest, MacroWithSeveralNodesBecomesAGraphNamedAfterTheFile) {
    // Three nodes are wrapped in a graph placed at the drop point. The single node of the second
    // macro is inserted without a wrapper, one step of 40 below, at y 45.
    importDroppedFiles({file("three.vlm", scene(3)), file("one.vlm", scene(1, "single"))}, &root, {5, 5});
    std::vector<NodeGraph*> graphs;
    root.findGraphs(GT_STANDARD, graphs, false);
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(graphs[0]->name(), "three.vlm");
    EXPECT_EQ(graphs[0]->items().size(), 3u);
    EXPECT_EQ(graphs[0]->position(), (Vec2<float>{5, 5}));
    Node* single = findNode("single0");
    ASSERT_NE(single, nullptr);  // the one of one.vlm, directly in the graph
    EXPECT_TRUE(root.owns(single));
    EXPECT_EQ(single->position(), (Vec2<float>{5, 45}));
    // A single undo takes back both macros, the wrapping graph as well as the loose node.
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(root.items().empty());
}

TEST_F(FileImportTest, SceneThatDoesNotParseShowsTheReadersText) {
    // The closing tag grap does not match graph, so the XML is malformed and the reader has an
    // error to report.
    importVlmOrPackage(FileName(file("bad.vls", "<VLS2 version='3040000'><graph id='1' type='1'></grap></VLS2>")),
                       &root, {0, 0});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Package import");
    // Searching backwards from position 0 tests for a prefix. The size check after it requires
    // that the reader's own text follows the fixed heading.
    EXPECT_EQ(boxes.shown[0].second.rfind("Error during loading of VeltraRender macro:", 0), 0u);
    EXPECT_GT(boxes.shown[0].second.size(), std::string("Error during loading of VeltraRender macro:").size());
    EXPECT_TRUE(root.items().empty());
}

TEST_F(FileImportTest, PackageFailuresAreLogged) {
    testsupport::LogCapture log;
    // A package that cannot be read is reported in the log only; no message box may appear, unlike
    // for the malformed scene.
    const std::string broken = file("broken.tarq", "no package");
    importVlmOrPackage(FileName(broken), &root, {0, 0});
    EXPECT_TRUE(log.contains("package \"" + broken + "\" is invalid"));
    EXPECT_TRUE(boxes.shown.empty());
    // The file itself is valid here, so the missing target graph is the only reason for the
    // refusal.
    importVlmOrPackage(FileName(file("scene.vlm", scene(1))), nullptr, {0, 0});
    EXPECT_TRUE(log.contains("no editor panel available"));
}

// A FIFO blocked the import in its open for good, /dev/zero grew its memory without end.
TEST_F(FileImportTest, AMacroThatIsNoRegularFileIsRefusedWithItsKind) {
    ASSERT_EQ(::mkfifo((dir / "pipe.vlm").c_str(), 0600), 0);
    // The links have ordinary macro and package names but lead to a device, so the check must look
    // at the target of a link and not at the link itself.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.vlm");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.tarq");
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.vlm", "it is a FIFO, not a regular file"},
        {"zero.vlm", "it is a character device, not a regular file"},
        {"zero.tarq", "it is a character device, not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        // A new capture for each case keeps the message of one file from satisfying the check of
        // the next.
        testsupport::LogCapture log;
        importVlmOrPackage(FileName((dir / name).string()), &root, {0, 0});
        EXPECT_TRUE(log.contains("cannot read \"" + (dir / name).string() + "\": " + reason)) << name;
        EXPECT_TRUE(root.items().empty());
    }
}

TEST_F(FileImportTest, DismissedImageMenuSkipsEveryImageOfTheDrop) {
    // Answers 0, which means that no image type was chosen, and counts the questions.
    class Dismissing : public ImageImportMenu {
    public:
        int asked = 0;
        int chooseImageType() override {
            ++asked;
            return 0;
        }
    } menu;
    ImageImportMenu* previous = setImageImportMenu(&menu);
    // Dismissing the question for a.png also settles b.JPG, so the menu is asked once. The mesh
    // between them is still imported and is the only item in the graph.
    importDroppedFiles({file("a.png", "x"), file("m.obj", kTriangle), file("b.JPG", "x")}, &root, {0, 0});
    setImageImportMenu(previous);
    EXPECT_EQ(menu.asked, 1);
    EXPECT_EQ(root.items().size(), 1u);
    EXPECT_NE(findNode("m.obj"), nullptr);
    EXPECT_TRUE(isImageFileExtension(".tif"));
    // A mere beginning of a known extension such as .tif must not match.
    EXPECT_FALSE(isImageFileExtension(".ti"));
    EXPECT_FALSE(isImageFileExtension(".obj"));
}

// Gives the same node type each time it is asked and counts the questions. It is installed as the
// image menu for as long as it lives.
class ChoosingMenu : public ImageImportMenu {
public:
    int answer;
    int asked = 0;
    explicit ChoosingMenu(int type) : answer(type), previous_(setImageImportMenu(this)) {}
    ~ChoosingMenu() override { setImageImportMenu(previous_); }
    int chooseImageType() override {
        ++asked;
        return answer;
    }

private:
    ImageImportMenu* previous_;
};

TEST_F(FileImportTest, ImagesAskOnceAndOnlyHdrImagesGetLinearGamma) {
    ChoosingMenu menu(NT_TEX_FLOATIMAGE);
    // One answer serves all three images. The last file has an image extension but no image
    // content, so it makes no node even though a type was chosen.
    importDroppedFiles({file("grey.png", kGreyPng), file("sky.hdr", kHdr), file("broken.png", "not an image")},
                       &root, {0, 0});
    EXPECT_EQ(menu.asked, 1);
    Node* png = findNode("grey.png");
    Node* hdr = findNode("sky.hdr");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(hdr, nullptr);
    EXPECT_EQ(findNode("broken.png"), nullptr);
    EXPECT_EQ(png->type(), NT_TEX_FLOATIMAGE);
    EXPECT_EQ(hdr->type(), NT_TEX_FLOATIMAGE);
    // Only a difference from 1 is checked, so the default gamma of the node may change without
    // breaking this test.
    EXPECT_NE(png->pin(P_GAMMA)->getFloat(), 1.0f);
    EXPECT_EQ(hdr->pin(P_GAMMA)->getFloat(), 1.0f);
    EXPECT_EQ(hdr->position().y, 40);
}

TEST_F(FileImportTest, VolumesAndArchivesMakeNothingWithoutTheirLoaders) {
    testsupport::LogCapture quiet;
    // A start-up run earlier in the process installs the volume loader and leaves it: none here.
    const VdbFileVolumeFactory volumeLoader = setVdbFileVolumeFactory(nullptr);
    // The volume fails without a box and the archive with one, so exactly one message is expected
    // and it names city.abc.
    importDroppedFiles({file("smoke.vdb", "x"), file("city.abc", "x")}, &root, {0, 0});
    EXPECT_TRUE(root.items().empty());
    EXPECT_FALSE(history.canUndo());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], (std::pair<std::string, std::string>{"Scene import", "Can't load city.abc."}));
    setVdbFileVolumeFactory(volumeLoader);
}

TEST_F(FileImportTest, OpenDialogImportsIntoTheActivePanelOnly) {
    class Answering : public VeltraFileChooser {
    public:
        FileName answer;
        // Hands out the name once and leaves an empty one behind, so that a chooser opened again
        // counts as cancelled instead of returning the same file forever.
        FileName show(const VeltraFileChooserRequest&) override { return std::exchange(answer, FileName()); }
    } chooser;
    VeltraFileChooser* previous = setVeltraFileChooser(&chooser);
    // No answer has been set yet, so the chooser returns an empty name, and cancelling must not
    // bring up a message.
    openFileWithDialog({0, 0});  // cancelled
    EXPECT_TRUE(boxes.shown.empty());
    chooser.answer = FileName(file("chosen.vlm", scene(1)));
    testsupport::LogCapture log;
    openFileWithDialog({0, 0});  // headless there is no graph editor panel to import into
    EXPECT_TRUE(log.contains("no editor panel available"));
    EXPECT_TRUE(boxes.shown.empty());
    setVeltraFileChooser(previous);
}

// Agrees to close the current project and reports success for each file without loading anything.
// It records the title and the file name, so the test sees whether an open was requested.
class OpeningProjects : public testdoubles::RecordingProjectManager {
public:
    std::vector<std::string> titles;
    std::vector<FileName> opened;
    bool confirmCloseProject(const std::string& title) override {
        titles.push_back(title);
        return true;
    }
    bool openFile(const FileName& name) override {
        opened.push_back(name);
        return true;
    }
};

class WindowStub : public apptestsupport::RecordingWindow {};

TEST_F(FileImportTest, DroppedProjectOpensOnlyWhileItsWindowIsTheMainWindow) {
    OpeningProjects opening;
    // Puts the recording project manager in place for this test, while the change manager and the
    // undo history remain those of the fixture.
    testdoubles::ScopedServices withProjects{&changes, &opening, nullptr, &history};
    WindowStub window;
    const std::string path = file("drop.vls", scene(1));
    // The message takes a lock on the dropped file when it is made and keeps it across deliveries,
    // so the file stays locked until the message is gone.
    RefPtr<VlmFileDropMessage> message = makeRef<VlmFileDropMessage>(&window, path);
    EXPECT_TRUE(message->holdsLock());
    message->deliver();  // the window is not the main window (any more)
    EXPECT_TRUE(opening.opened.empty());

    // The same message is delivered again, now with its window as the main window, and this time
    // the project opens. The pointer is cleared right after, because the window is a local object
    // of this test.
    veltraApp.window = &window;
    message->deliver();
    veltraApp.window = nullptr;
    EXPECT_EQ(opening.titles, (std::vector<std::string>{"Opening file"}));
    EXPECT_EQ(opening.opened, (std::vector<FileName>{FileName(path)}));
    // Dropping the last reference destroys the message, which must release its lock on the file.
    message.reset();
    EXPECT_TRUE(isFileUnlocked(FileName(path)));
}

}  // namespace
