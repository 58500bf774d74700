// The preview settings graph: the material ball and its materials, the camera pose, the records the mesh is
// built from, repeated evaluation and the refused edits.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "services/AppServices.h"
#include "nodes/NodePin.h"
#include "nodetypes/graphs/PreviewSettingsGraph.h"
#include "nodetypes/services/ResourceRecords.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// A tiny ball: one triangle, with a stray byte behind the vertex record that must be ignored.
class FakeRecords : public ResourceRecordSource {
public:
    std::map<uint32_t, std::vector<uint8_t>> records;
    FakeRecords() {
        put(RECORD_VERTICES_PER_POLY, std::vector<int>{3});
        put(RECORD_POLY_VERTEX_INDICES, std::vector<int>{0, 1, 2});
        put(RECORD_VERTICES, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
        // Nine floats take 36 bytes, so the record is now 37 bytes long and no longer a multiple
        // of the vertex size.
        records[RECORD_VERTICES].push_back(7);
        put(RECORD_POLY_MATERIAL_INDICES, std::vector<int>{4});
    }
    // Replaces the record with the raw bytes of the values in the machine's own byte order, so T
    // has to be a plain type that may be copied with memcpy.
    template <typename T>
    void put(uint32_t record, const std::vector<T>& values) {
        records[record].resize(values.size() * sizeof(T));
        std::memcpy(records[record].data(), values.data(), values.size() * sizeof(T));
    }
    // An absent record gives an empty vector instead of an error. The tests use this for the
    // normals and the images, which have no record here.
    std::vector<uint8_t> binaryResource(uint32_t record) const override {
        auto entry = records.find(record);
        return entry != records.end() ? entry->second : std::vector<uint8_t>{};
    }
};

class PreviewSettingsGraphTest : public SceneTest {
protected:
    FakeRecords records;
    // Members are initialised in the order of their declaration, so the fake source is filled and
    // installed before the graph below is constructed. Moving the graph above this line would
    // build it with the previous source.
    ResourceRecordSource* before = ResourceRecords::setSource(&records);
    PreviewSettingsGraph graph;
    // The destructor body runs before the members are destroyed, so the earlier source is back in
    // place while the fake one still exists.
    ~PreviewSettingsGraphTest() override { ResourceRecords::setSource(before); }

    Node& mesh() { return *graph.materialBallMesh(); }
    // Gives the node connected to the named slot, or null when nothing is connected. The slot
    // itself must exist, since the pin is used unchecked.
    Node* material(const char* slot) { return mesh().pin(std::string(slot))->inputNode(); }
};

TEST_F(PreviewSettingsGraphTest, HoldsTheBallAndTheCameraAndFillsTheSlots) {
    EXPECT_EQ(graph.items().size(), 2u);
    ASSERT_NE(graph.materialBallMesh(), nullptr);
    Node* camera = graph.previewCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name(), "Material Preview Camera");
    EXPECT_FLOAT_EQ(camera->pin(P_APERTURE)->getFloat(), 0.1f);
    EXPECT_EQ(camera->pin(P_POSITION)->getFloat3(), (Vec3<float>{0, 0.14f, 0.41f}));
    EXPECT_EQ(camera->pin(P_TARGET)->getFloat3(), (Vec3<float>{0, 0.05f, 0}));
    EXPECT_EQ(camera->pin(P_UP)->getFloat3(), (Vec3<float>{0, 1, 0}));
    // AppServices has to hand out the very items of this graph, hence the comparison of pointers.
    EXPECT_EQ(AppServices::materialBallMesh(), graph.materialBallMesh());
    EXPECT_EQ(AppServices::previewCamera(), camera);
}

TEST_F(PreviewSettingsGraphTest, TheMeshHasTheFiveMaterialSlotsWithTheirMaterials) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < mesh().pinCount(); ++i)
        if (mesh().pinIx(i)->type() == PT_MATERIAL) names.push_back(mesh().pinIx(i)->name());
    // Comparing whole vectors fixes the order of the slots as well as their names; pins of other
    // types may stand between them.
    EXPECT_EQ(names, (std::vector<std::string>{"floor", "light", "material", "inner", "logo"}));
    // The slot called "material" is the one that stays unconnected; the other four are followed to
    // their nodes below.
    EXPECT_EQ(material("material"), nullptr);
    Node* light = material("light");
    ASSERT_NE(light, nullptr);
    Node* emission = light->pin(P_EMISSION)->inputNode();
    ASSERT_NE(emission, nullptr);
    EXPECT_EQ(emission->type(), NT_EMIS_BLACKBODY);
    EXPECT_FLOAT_EQ(emission->pin(P_TEMPERATURE)->getFloat(), 6500);
    EXPECT_FLOAT_EQ(emission->pin(P_POWER)->getFloat(), 12);
    EXPECT_FLOAT_EQ(material("inner")->pin(P_DIFFUSE)->getFloat3().x, 0.793f);
    for (const char* slot : {"floor", "logo"}) {
        // The image node exists and is connected even though the fake source has no image record;
        // only its file data is absent.
        Node* image = material(slot)->pin(P_DIFFUSE)->inputNode();
        ASSERT_NE(image, nullptr) << slot;
        EXPECT_EQ(image->type(), NT_TEX_IMAGE);
        EXPECT_FALSE(image->fileData()) << slot;  // no image record: no image
    }
}

TEST_F(PreviewSettingsGraphTest, TheMeshIsReadFromTheRecordsIgnoringTrailingBytes) {
    const AttributeSet& attributes = mesh().attributes();
    // At 12 bytes a vertex, the 37 bytes hold three whole vertices and a remainder of 1 that is
    // dropped. Rounding up would give 4 and reach past the end of the record.
    EXPECT_EQ(attributes.attribute(A_VERTICES).getFloat3Array()->size(), 3u);
    EXPECT_EQ(attributes.attribute(A_POLY_VERTEX_INDICES).getIntArray()->size(), 3u);
    EXPECT_EQ((*attributes.attribute(A_POLY_MATERIAL_INDICES).getIntArray())[0], 4);
    EXPECT_TRUE(attributes.attribute(A_NORMALS).getFloat3Array()->empty());  // missing record
    EXPECT_EQ(attributes.attribute(A_WINDING_ORDER).getInt(), 1);
}

TEST_F(PreviewSettingsGraphTest, EvaluatingAgainChangesNothingButTheCameraName) {
    Node* ball = graph.materialBallMesh();
    Node* camera = graph.previewCamera();
    // The new graph had 0.1 here, so applying the defaults a second time would show up as a lost
    // 0.5.
    camera->pin(P_APERTURE)->setFloat(0.5f, 3, false);
    camera->setName("other");
    graph.onEvaluate();
    EXPECT_EQ(graph.items().size(), 2u);
    // The same pointer means that the mesh was kept, not replaced by an equal one; the count of
    // two alone would not tell the difference.
    EXPECT_EQ(graph.materialBallMesh(), ball);
    EXPECT_EQ(camera->name(), "Material Preview Camera");
    EXPECT_FLOAT_EQ(camera->pin(P_APERTURE)->getFloat(), 0.5f);
}

TEST_F(PreviewSettingsGraphTest, EditsAreRefused) {
    // The casts give both entries one common type, which the braced list needs to be iterated.
    for (NodeItem* item : {static_cast<NodeItem*>(graph.materialBallMesh()),
                           static_cast<NodeItem*>(graph.previewCamera())}) {
        EXPECT_FALSE(graph.isItemEditable(item));
        // The call gives no result to check, so its refusal shows in the later calls that still
        // use the item and in the count after the loop.
        graph.asOwner()->deleteItem(item, false);
        EXPECT_EQ(graph.asOwner()->replaceByNode(item, NT_FLOAT, false, false, true), nullptr);
        EXPECT_EQ(graph.replaceByGraph(item, GT_STANDARD, false, false), nullptr);
    }
    EXPECT_EQ(graph.items().size(), 2u);
}

}  // namespace
}  // namespace nodetypes_test
