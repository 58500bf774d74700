// Files dropped on a graph editor panel: which files the panel takes, the chooser's wildcards, and the import
// 30 ms later at the drop point (images after the real "Import images:" popup), as one undo step; and the
// read locks that a closed panel's drop gives back without importing.
#include <cstdlib>
#include <string>

#include "CanvasFixture.h"
#include "PopupChooser.h"
#include "app/ApplicationUndoHistory.h"
#include "app/FileImport.h"
#include "grapheditor/FileDropTypes.h"
#include "grapheditor/FilesDropMessage.h"
#include "grapheditor/ImageImportPopupMenu.h"

namespace {

using namespace Veltra;

TEST(FileDropTypes, ExtensionsMatchTheEndOfThePathWithoutCase) {
    struct Case {
        const char* path;
        bool taken;
    };
    for (const Case& file : {Case{"/x/a.OBJ", true}, Case{"/x/b.png", true}, Case{"/x/scene.TaRq", true},
                             Case{"/x/v.vdb", true}, Case{"/x/light.ies", true}, Case{"/x/c.txt", false},
                             Case{"/x/a.objx", false}, Case{"/x/obj", false}})
        EXPECT_EQ(isImportableFile(file.path), file.taken) << file.path;
    EXPECT_TRUE(hasImportableFile(juce::StringArray("/x/a.OBJ", "/x/b.png", "/x/c.txt")));
    EXPECT_FALSE(hasImportableFile(juce::StringArray("/x/c.txt")));
}

TEST(FileDropTypes, TheChooserWildcardsCoverImagesGeometryAndScenes) {
    const juce::String wildcards = importAssetsWildcards();
    EXPECT_TRUE(wildcards.startsWith("*.jpg;*.bmp;*.ico;")) << wildcards;
    EXPECT_TRUE(wildcards.contains(";*.raw;*.abc;*.obj;*.vdb;*.ies;")) << wildcards;
    EXPECT_TRUE(wildcards.endsWith(";*.vls;*.vlm;*.tarq")) << wildcards;
    EXPECT_FALSE(wildcards.contains("**.")) << wildcards;
}

class FileDropTest : public canvastest::CanvasTest {
protected:
    void SetUp() override {
        CanvasTest::SetUp();
        history.reset();
        previousUndo = AppServices::setUndoHistory(&history);
        folder = juce::File::createTempFile("drops");
        ASSERT_TRUE(folder.createDirectory());
        mesh = folder.getChildFile("a.OBJ");
        ASSERT_TRUE(mesh.replaceWithText("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
        image = folder.getChildFile("b.png");
        juce::Image pixels(juce::Image::RGB, 2, 2, true);
        juce::FileOutputStream out(image);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(pixels, out));
        out.flush();
        text = folder.getChildFile("c.txt");
        ASSERT_TRUE(text.replaceWithText("not a scene"));
    }
    void TearDown() override {
        setImageImportMenu(previousMenu);
        CanvasTest::TearDown();
        AppServices::setUndoHistory(previousUndo);
        folder.deleteRecursively();
    }
    juce::StringArray paths() const {
        return {mesh.getFullPathName(), image.getFullPathName(), text.getFullPathName()};
    }
    // Whether another process gets a write lock on the file at once.
    static bool otherProcessCanWriteLock(const juce::File& file) {
        const std::string command = "python3 -c \"import fcntl,sys; f=open(sys.argv[1],'r+'); "
                                    "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\" '" +
                                    file.getFullPathName().toStdString() + "' 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
    // The menu highlights the entry under the pointer once it has been open a moment (the pointer moves along
    // it meanwhile, an event every 40 ms); Return chooses it.
    void chooseEntry(juce::Component::SafePointer<juce::Component> entry) {
        for (int step = 0; step < 8 && entry != nullptr; ++step) {
            systemPointer(*entry, 20.0f + float(step), 5.0f);
            runLoopFor(40);
        }
        if (entry != nullptr) typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey));
        runLoopFor(50);
    }
    std::vector<Node*> nodesOfType(NodeType type) const {
        std::vector<Node*> nodes;
        root.findNodes(type, nodes, false);
        return nodes;
    }

    ApplicationUndoHistory history;
    UndoHistory* previousUndo = nullptr;
    ImageImportPopupMenu popup;
    ImageImportMenu* previousMenu = setImageImportMenu(&popup);
    juce::File folder, mesh, image, text;
};

TEST_F(FileDropTest, DroppedFilesBecomeNodesAtTheDropPointInOneUndoStep) {
    NodeGraphEditorPanel& canvas = makePanel(600, 400);
    show(canvas, 600, 400);
    const juce::Point<float> expected = canvas.viewToGraph({200.0f, 150.0f});

    // "color" is the entry below the menu's title. A menu closes when it sees its program lose the focus,
    // which the window system may report for a moment at any time: a drop whose menu closed unchosen is
    // undone and made again, at most three times.
    int shownEntries = -1;
    for (int attempt = 0; attempt < 3 && nodesOfType(NT_TEX_IMAGE).empty(); ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(history.undo());
        }
        ASSERT_TRUE(root.items().empty());
        grapheditortest::PopupChooser chooser(1, [this](juce::Component::SafePointer<juce::Component> entry) {
            screenshotOf(*entry->getParentComponent(), "image-menu");
            chooseEntry(entry);
        });
        FilesDropMessage::post(canvas, paths(), {200, 150});
        EXPECT_TRUE(nodesOfType(NT_GEO_MESH).empty()) << "the import waits for the timer";
        runLoopUntil([&] { return chooser.shownEntries() >= 0 && juce::Component::getCurrentlyModalComponent() == nullptr &&
                                  !nodesOfType(NT_GEO_MESH).empty(); }, 4000);
        runLoopFor(50);
        shownEntries = chooser.shownEntries();
    }
    EXPECT_EQ(shownEntries, 4) << "the title and three kinds";

    const std::vector<Node*> meshes = nodesOfType(NT_GEO_MESH);
    const std::vector<Node*> images = nodesOfType(NT_TEX_IMAGE);
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(root.items().size(), 2u) << "c.txt creates nothing";
    EXPECT_FLOAT_EQ(meshes[0]->position().x, expected.x);
    EXPECT_FLOAT_EQ(meshes[0]->position().y, expected.y);
    EXPECT_FLOAT_EQ(images[0]->position().x, expected.x);
    EXPECT_FLOAT_EQ(images[0]->position().y, expected.y + 40.0f);

    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(root.items().empty());
    EXPECT_FALSE(history.canUndo()) << "one undo step";
}

TEST_F(FileDropTest, ADropOnAPanelClosedWithinTheDelayImportsNothingAndUnlocks) {
    makePanel(600, 400);
    show(*panel, 600, 400);
    FilesDropMessage::post(*panel, paths(), {100, 100});
    EXPECT_FALSE(otherProcessCanWriteLock(mesh)) << "read-locked while the drop waits";
    panel.reset();
    runLoopFor(100);
    EXPECT_TRUE(root.items().empty());
    for (const juce::File& file : {mesh, image, text})
        EXPECT_TRUE(otherProcessCanWriteLock(file)) << file.getFileName();
}

TEST_F(FileDropTest, AFileThatCannotBeLockedIsStillHandedOn) {
    NodeGraphEditorPanel& canvas = makePanel(600, 400);
    const juce::String missing = folder.getChildFile("missing.obj").getFullPathName();
    FilesDropMessage message(&canvas, juce::StringArray(mesh.getFullPathName(), missing), {0, 0});
    EXPECT_EQ(message.getFiles().size(), 2);
    EXPECT_EQ(message.lockedFileCount(), 1u);
}

}  // namespace
