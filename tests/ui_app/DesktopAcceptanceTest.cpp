// The application on the bundled Cornell box as "veltra <file>" starts it: the render target clicked in the
// outliner renders in the viewport until the (lowered) sample limit; the "red" material's diffuse colour edited
// through the inspector with the mouse and keyboard turns the left wall green, and Ctrl + Z pressed as a key
// brings back the first image bit for bit; the scene saved with Ctrl + Shift + S and opened again writes the same
// bytes and renders the first image again.
#include <filesystem>

#include "CommandFixture.h"
#include "WindowFixture.h"
#include "app/ApplicationProjectManager.h"
#include "app/ApplicationUndoHistory.h"
#include "app/VeltraApp.h"
#include "outliner/OutlinerComponent.h"
#include "outliner/NodeItemTreeItem.h"
#include "outliner/SceneOutlinerComponent.h"
#include "inspector/NodeStackComponent.h"
#include "inspector/NodeStackContainerComponent.h"
#include "inspector/NodeStackData.h"
#include "inspector/NodeStackItemComponent.h"
#include "inspector/NodeStackViewPortComponent.h"
#include "inspector/RgbTextureComponent.h"
#include "services/AppServices.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"
#include "render/TonemapResult.h"
#include "render/target/RenderTarget.h"
#include "uiapp/VeltraMainComponent.h"
#include "widgets/NumericBox.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "viewport/RenderViewComponent.h"
#include "viewport/RenderingComponent.h"
#include "viewport/SimpleRenderComponent.h"
#include "widgets/StatusBarView.h"

namespace windowtest {

namespace {

constexpr int kSampleLimit = 4;
constexpr int kFilmSide = 48;
const juce::Colour kGrey(128, 128, 128);

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // 8 bits a channel, rows without padding

    // The mean of a channel over the rectangle.
    double mean(int x0, int y0, int x1, int y1, int channel) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += rgba[(size_t(y) * width + size_t(x)) * 4 + size_t(channel)];
        return sum / double((x1 - x0) * (y1 - y0));
    }
};

// The file chooser answered from a queue while it lives; the desktop's chooser comes back after it.
struct ChooserAnswers {
    ChooserAnswers() : desktopChooser(setVeltraFileChooser(&chooser)) {}
    ~ChooserAnswers() { setVeltraFileChooser(desktopChooser); }
    commandtest::QueuedChooser chooser;
    VeltraFileChooser* desktopChooser;
};

class DesktopAcceptance : public WindowTest {
protected:
    std::vector<std::string> startParameters() const override { return {sampleScene()}; }

    static Node* named(const std::string& name, NodeType type) {
        auto* projects = dynamic_cast<ApplicationProjectManager*>(veltraApp.projectManager);
        std::vector<NodeItem*> items;
        projects->applicationProject()->rootGraph()->findItemsByName(name, items, true);
        for (NodeItem* item : items)
            if (item->isNode() && static_cast<Node*>(item)->type() == type) return static_cast<Node*>(item);
        return nullptr;
    }

    // A click on the item's row of the outliner.
    void clickInOutliner(NodeItem* item) {
        auto* outliner = dynamic_cast<OutlinerComponent*>(window->mainComponent().workspace()->findModule(79));
        ASSERT_NE(outliner, nullptr);
        SceneOutlinerComponent& tree = outliner->getOutliner();
        tree.showItem(item, nullptr);
        runLoopFor(20);
        NodeItemTreeItem* row = tree.findRow(item);
        ASSERT_NE(row, nullptr);
        const juce::Rectangle<int> bounds = row->getItemPosition(true);
        click(tree.getTreeView(), float(bounds.getX() + 30), float(bounds.getCentreY()));
    }

    // Waits for the render at the sample limit and copies its beauty image.
    Image renderAtLimit() {
        Image image;
        RenderTarget& target = *veltraApp.renderTarget;
        RefPtr<TonemapResult> done;
        const bool finished = runLoopUntil(
            [&] {
                RefPtr<TonemapResult> result = target.getTonemapResult();
                if (!result || !result->isComplete()) return false;
                const RenderResultStatistics& statistics = result->statistics();
                // A result of the scene as it is now, not one finished before the last change.
                if (statistics.changeLevel <= lastChangeLevel_) return false;
                if (statistics.size.x != uint32_t(kFilmSide) ||
                    statistics.samplesPerPixel(RENDER_PASS_BEAUTY) != uint32_t(kSampleLimit) ||
                    statistics.maxSamplesPerPixel(RENDER_PASS_BEAUTY) != uint32_t(kSampleLimit))
                    return false;
                done = result;
                return true;
            },
            300000);
        EXPECT_TRUE(finished) << "no render reached the limit";
        if (!finished) return image;
        lastChangeLevel_ = done->statistics().changeLevel;
        RefPtr<TonemapResultBuffer> buffer = done->findLdrBuffer(RENDER_PASS_BEAUTY);
        EXPECT_TRUE(buffer && buffer->buffer() != nullptr);
        if (!buffer || buffer->buffer() == nullptr) return image;
        image.width = done->statistics().size.x;
        image.height = done->statistics().size.y;
        for (uint32_t y = 0; y < image.height; ++y) {
            const uint8_t* row = buffer->buffer() + size_t(y) * buffer->pitch();
            image.rgba.insert(image.rgba.end(), row, row + size_t(image.width) * 4);
        }
        runLoopFor(200);
        return image;
    }

    uint64_t lastChangeLevel_ = 0;

    static NodeStackItemComponent* rowLabelled(NodeStackItemComponent& parent, const juce::String& label) {
        for (const auto& child : parent.childRows())
            if (child->pinLabel() != nullptr && child->pinLabel()->getText().trimCharactersAtEnd(": ").equalsIgnoreCase(label)) return child.get();
        return nullptr;
    }

    static std::string labels(NodeStackItemComponent& parent) {
        std::string text;
        for (const auto& child : parent.childRows())
            text += (child->pinLabel() != nullptr ? child->pinLabel()->getText().toStdString() : std::string("-")) + "|";
        return text;
    }

    // Types the value into the numeric box: a click opens its editor, the keys and Return commit it.
    void typeInto(NumericBox& box, const std::string& text) {
        click(box, box.getWidth() / 2.0f, box.getHeight() / 2.0f);
        ASSERT_TRUE(box.isBeingEdited());
        if (juce::TextEditor* editor = box.getCurrentTextEditor()) editor->selectAll();
        for (char c : text) pressKey(juce::KeyPress(c, 0, static_cast<juce::juce_wchar>(c)));
        pressKey(juce::KeyPress(juce::KeyPress::returnKey));
    }
};

}  // namespace

TEST_F(DesktopAcceptance, TheSampleSceneRendersLiveUndoesAnEditByKeyAndReopensItsSave) {
    Node* renderTargetNode = named("cornell", NT_RENDERTARGET);
    ASSERT_NE(renderTargetNode, nullptr);
    // The test lowers the kernel's sample limit and the film so each render ends soon.
    Node* kernel = renderTargetNode->pin(P_KERNEL)->inputNode();
    Node* film = renderTargetNode->pin(P_FILM_SETTINGS)->inputNode();
    ASSERT_TRUE(kernel != nullptr && film != nullptr);
    kernel->pin(P_MAX_SAMPLES)->setInt(kSampleLimit, 3, false);
    // The same noise in every render, so that the same scene gives the same image.
    kernel->pin(P_STATIC_NOISE)->setBool(true, 3, false);
    film->pin(P_RESOLUTION)->setInt2({kFilmSide, kFilmSide}, 3, false);
    AppServices::changeManager()->notifyUpdate();
    openWindow();
    EXPECT_EQ(window->getName().toStdString(), sampleScene() + " - " + applicationDisplayName());

    // The render target clicked in the outliner renders in the viewport.
    clickInOutliner(renderTargetNode);
    const Image first = renderAtLimit();
    ASSERT_EQ(first.width, uint32_t(kFilmSide));
    auto* viewport = dynamic_cast<RenderViewComponent*>(window->mainComponent().workspace()->findModule(80));
    ASSERT_NE(viewport, nullptr);
    SimpleRenderComponent& display = viewport->getView().getDisplay();
    display.repaint();
    runLoopFor(100);
    EXPECT_NE(pixel(display, display.getWidth() / 2, display.getHeight() / 2), kGrey) << "the back wall shows";
    viewport->repaint();
    runLoopFor(300);
    const std::string limit = std::to_string(kSampleLimit);
    EXPECT_NE(viewport->statusLeftText().find(limit + "/" + limit), std::string::npos) << viewport->statusLeftText();
    shot("first-render");
    const int x0 = 1, x1 = kFilmSide / 8, y0 = kFilmSide / 3, y1 = 2 * kFilmSide / 3;
    EXPECT_GT(first.mean(x0, y0, x1, y1, 0), first.mean(x0, y0, x1, y1, 1)) << "the left wall is red";

    // The mesh clicked in the outliner shows in the inspector; the red material's diffuse colour edited there.
    Node* mesh = named("cornell_box", NT_GEO_MESH);
    ASSERT_NE(mesh, nullptr);
    clickInOutliner(mesh);
    auto* inspector = dynamic_cast<NodeStackComponent*>(window->mainComponent().workspace()->findModule(78));
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(runLoopUntil([&] {
        NodeStackItemComponent* root = inspector->viewport().container().rootRow();
        return root != nullptr && root->data().item() == mesh;
    }, 5000)) << "the inspector shows the mesh";
    NodeStackItemComponent& root = *inspector->viewport().container().rootRow();
    NodeStackItemComponent* red = rowLabelled(root, "red");
    ASSERT_NE(red, nullptr) << labels(root);
    red->expandRecursively();
    runLoopFor(50);
    NodeStackItemComponent* diffuse = rowLabelled(*red, "diffuse");
    ASSERT_NE(diffuse, nullptr) << labels(*red);
    diffuse->expandRecursively();
    runLoopFor(50);
    auto* colour = dynamic_cast<RgbTextureComponent*>(diffuse->editor());
    ASSERT_NE(colour, nullptr);
    Node* material = mesh->pin("red") != nullptr ? mesh->pin("red")->inputNode() : nullptr;
    ASSERT_NE(material, nullptr);
    Node* diffuseNode = material->pin(P_DIFFUSE)->inputNode();
    ASSERT_NE(diffuseNode, nullptr);
    const Vec3<float> before = diffuseNode->attributes().attribute(A_VALUE).getFloat3();
    inspector->viewport().setViewPosition(
        0, inspector->viewport().getViewedComponent()->getLocalArea(colour, colour->getLocalBounds()).getY() - 20);
    runLoopFor(50);
    // The three channels typed 300 ms apart on the history's own clock: within the editor's merge window
    // however slowly the machine runs them, so they are one edit.
    ApplicationUndoHistory* history = ApplicationUndoHistory::current();
    ASSERT_NE(history, nullptr);
    uint64_t clockMs = uint64_t(juce::Time::currentTimeMillis());
    history->setClock([&clockMs] { return clockMs; });
    const char* values[] = {"0.1", "0.7", "0.1"};
    for (int i = 0; i < 3; ++i) {
        typeInto(colour->channelBox(i), values[i]);
        clockMs += 300;
    }
    history->setClock({});
    const Vec3<float> edited = diffuseNode->attributes().attribute(A_VALUE).getFloat3();
    EXPECT_NEAR(edited.x, 0.1f, 1e-6f);
    EXPECT_NEAR(edited.y, 0.7f, 1e-6f);
    EXPECT_NEAR(edited.z, 0.1f, 1e-6f);
    shot("edited");

    const Image green = renderAtLimit();
    ASSERT_EQ(green.width, uint32_t(kFilmSide));
    EXPECT_GT(green.mean(x0, y0, x1, y1, 1), green.mean(x0, y0, x1, y1, 0)) << "the left wall is green";

    // Ctrl + Z as a key, through the router, until the colour is back.
    int presses = 0;
    for (; presses < 3 && diffuseNode->attributes().attribute(A_VALUE).getFloat3() != before; ++presses)
        pressKey(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(diffuseNode->attributes().attribute(A_VALUE).getFloat3(), before);
    EXPECT_EQ(presses, 1) << "the three typed channels are one edit";
    const Image undone = renderAtLimit();
    EXPECT_EQ(undone.rgba, first.rgba) << "the image at the limit is the first one again";
    shot("undone");

    // Saved as a scene of the temporary folder with Ctrl + Shift + S, the chooser answered without its suffix.
    ChooserAnswers chooserAnswers;
    commandtest::QueuedChooser& chooser = chooserAnswers.chooser;
    const std::filesystem::path saved = files / "reopened.vls";
    const std::string savedTitle = saved.string() + " - " + applicationDisplayName();
    chooser.answers.push_back(FileName((files / "reopened").string()));
    pressKey(juce::KeyPress('s', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    ASSERT_EQ(chooser.requests.size(), 1u) << "Ctrl + Shift + S asks where to save";
    EXPECT_EQ(chooser.requests[0].mode, VeltraFileChooserRequest::SAVE);
    const std::string bytes = testsupport::readFileBytes(saved);
    ASSERT_FALSE(bytes.empty()) << "the scene is written with its suffix";
    EXPECT_EQ(window->getName().toStdString(), savedTitle);
    EXPECT_EQ(window->mainComponent().statusBar().messageLabel().getText().toStdString(), "Project saved");

    // Opened again through "Open project" of the File menu: a new workspace over the reopened scene.
    chooser.answers.push_back(FileName(saved.string()));
    window->menuItemSelected(2, 0);
    ASSERT_EQ(chooser.requests.size(), 2u);
    auto* projects = dynamic_cast<ApplicationProjectManager*>(veltraApp.projectManager);
    ASSERT_EQ(projects->applicationProject()->fileName(), FileName(saved.string()));
    EXPECT_EQ(window->getName().toStdString(), savedTitle) << "the reopened scene is not modified";
    // Written again with Ctrl + S: the same bytes.
    pressKey(juce::KeyPress('s', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(chooser.requests.size(), 2u) << "a project with a file saves without asking";
    EXPECT_TRUE(testsupport::readFileBytes(saved) == bytes) << "the scene written again has the saved bytes";
    EXPECT_EQ(window->getName().toStdString(), savedTitle);

    Node* reopenedTarget = named("cornell", NT_RENDERTARGET);
    ASSERT_NE(reopenedTarget, nullptr);
    clickInOutliner(reopenedTarget);
    const Image reopened = renderAtLimit();
    // The undone image is the first one (above); it is the one rendered from the same scene settled.
    EXPECT_EQ(reopened.rgba, undone.rgba) << "the reopened scene renders the first image";
    shot("reopened");
}

}  // namespace windowtest
