// The local thumbnail dialog: which nodes are offered (unconnected texture and material nodes, nested graphs'
// texture and material outputs in linker order), the chosen preview, its sizing and the empty list.
#include "PreviewFixture.h"
#include "inspector/LocalThumbnailDialog.h"

namespace inspectortest {
namespace {

using ThumbnailDialogTest = PreviewTest;

// Builds small graphs, opens the dialog on them and checks the candidate list, the node box and
// the preview against each other. The order of the candidates ties them together: item id n in the
// box stands for candidate n - 1, and the preview shows the chosen one. The thumbnail stays
// invalid until a render result is delivered to the current preview. Without candidates there is
// no preview, and then no render request either.
TEST_F(ThumbnailDialogTest, OffersUnconnectedOutputsAndNestedOutputLinkersInLinkerOrder) {
    Node* loose = add(NT_MAT_DIFFUSE, "Loose");
    Node* used = add(NT_MAT_DIFFUSE, "Used");
    Node* mix = add(NT_MAT_MIX, "Mix");
    // The connection takes "Used" off the list; "Mix" stays because nothing uses its own output.
    mix->pin(P_MATERIAL1)->connectTo(used, 0);
    add(NT_GEO_MESH, "Mesh");
    NodeGraph* nested = root().createGraph(GT_STANDARD, 0, "Nested", false, {0, 0});
    // Created before "First" but placed further right, at 200 against -200. The linker order
    // follows the position, not the creation, as the assertion below confirms.
    Node* second = nested->createNode(NT_OUT_MATERIAL, 0, "Second", false, true, {200, 0});
    Node* first = nested->createNode(NT_OUT_MATERIAL, 0, "First", false, true, {-200, 0});
    nested->createNode(NT_OUT_GEOMETRY, 0, "Geometry", false, true, {0, 0});
    ASSERT_EQ(nested->outputLinkers().front(), first);

    EXPECT_TRUE(LocalThumbnailDialog::isPreviewable(*loose));
    EXPECT_FALSE(LocalThumbnailDialog::isPreviewable(*used));
    LocalThumbnailDialog dialog(&root());
    ASSERT_TRUE(dialog.hasCandidates());
    const std::vector<Node*>& offered = dialog.candidates();
    EXPECT_NE(std::find(offered.begin(), offered.end(), loose), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), mix), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), used), offered.end());
    const auto firstAt = std::find(offered.begin(), offered.end(), first);
    ASSERT_NE(firstAt, offered.end());
    ASSERT_NE(firstAt + 1, offered.end());
    EXPECT_EQ(*(firstAt + 1), second);
    // Loose, Mix, First and Second. The mesh and the geometry output are left out.
    EXPECT_EQ(offered.size(), 4u);
    EXPECT_EQ(dialog.nodeBox().getNumItems(), 4);
    EXPECT_EQ(dialog.nodeBox().getSelectedId(), 1);
    EXPECT_EQ(dialog.nodeBox().getItemText(0), juce::String(offered[0]->name()));

    ASSERT_NE(dialog.preview(), nullptr);
    EXPECT_EQ(dialog.preview()->previewedItem(), offered[0]);
    EXPECT_EQ(dialog.preview()->resizeGrip(), nullptr);
    dialog.setThumbnailSize(128);
    EXPECT_EQ(dialog.getWidth(), 171);
    EXPECT_EQ(dialog.getHeight(), 180);
    // The dialog size follows from this: 8 + 155 + 8 = 171 wide and 36 + 136 + 8 = 180 high.
    EXPECT_EQ(dialog.preview()->getBounds(), juce::Rectangle<int>(8, 36, 155, 136));

    // A new choice replaces the preview; the image the preview holds is the thumbnail.
    dialog.nodeBox().setSelectedId(2, juce::sendNotificationSync);
    ASSERT_NE(dialog.preview(), nullptr);
    EXPECT_EQ(dialog.preview()->previewedItem(), offered[1]);
    EXPECT_FALSE(dialog.getThumbnail().isValid());
    // Requests are taken until the id matches the new preview, since one from the replaced preview
    // may come out first. The request then holds the matching entry, and its width sizes the
    // result.
    PreviewRequest request;
    uint32_t id = 0;
    while (id != dialog.preview()->requestId()) manager->takeRequest(request, id);
    deliver(*dialog.preview(), id, greyResult(request.width));
    EXPECT_TRUE(dialog.getThumbnail().isValid());
    EXPECT_EQ(dialog.getThumbnail().getWidth(), static_cast<int>(request.width));
}

TEST_F(ThumbnailDialogTest, AGraphWithoutOutputsOffersNothing) {
    NodeGraph* empty = root().createGraph(GT_STANDARD, 0, "Geometry only", false, {0, 0});
    add(NT_GEO_MESH, "Mesh", empty);
    empty->createNode(NT_OUT_GEOMETRY, 0, "Out", false, true, {0, 0});
    LocalThumbnailDialog onlyGeometry(empty);
    EXPECT_FALSE(onlyGeometry.hasCandidates());
    EXPECT_EQ(onlyGeometry.preview(), nullptr);
    EXPECT_FALSE(onlyGeometry.getThumbnail().isValid());
    EXPECT_EQ(onlyGeometry.nodeBox().getTextWhenNoChoicesAvailable(), "No nodes to preview");
    // Gives the dialog a known size, so that a resize by the next call would be noticed.
    onlyGeometry.setSize(50, 50);
    onlyGeometry.setThumbnailSize(128);
    EXPECT_EQ(onlyGeometry.getWidth(), 50) << "without a preview the size stays";
    EXPECT_EQ(requestsHeld(), 0u);
}

}  // namespace
}  // namespace inspectortest
