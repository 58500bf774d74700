// The shader system's lifecycle: the first compile, in-place value edits, rebuilds after structural edits
// that keep positions, copy-on-write tables and repeatable compiles.
#include <cstring>

#include "ShaderFixture.h"

namespace shaders_test {
namespace {

using ShaderLifecycleTest = ShaderTest;

// The stamps of the nine tables, in order.
std::vector<uint64_t> stamps(const ShaderSystem& s) {
    // Tests address this list by position: index 3 is the float table. Keep the order in step with
    // sizes() and with those indices.
    return {s.nodes().stamp(),  s.materialInfos().stamp(), s.colors().stamp(),
            s.floats().stamp(), s.matrices().stamp(),      s.gradients().stamp(),
            s.images().stamp(), s.imageLinks().stamp(),    s.volumeMedia().stamp()};
}
std::vector<size_t> sizes(const ShaderSystem& s) {
    return {s.nodes().size(),  s.materialInfos().size(), s.colors().size(),
            s.floats().size(), s.matrices().size(),      s.gradients().size(),
            s.images().size(), s.imageLinks().size(),    s.volumeMedia().size()};
}

// Compares tables by raw bytes, so T must be trivially copyable and any padding counts too. The
// empty check keeps memcpy away from shared(), which can be null for a table that holds nothing.
template <typename T>
std::vector<unsigned char> bytesOf(const VersionedTable<T>& table) {
    std::vector<unsigned char> bytes(table.size() * sizeof(T));
    if (!bytes.empty()) std::memcpy(bytes.data(), table.shared()->data(), bytes.size());
    return bytes;
}

// The null item has an entry of its own at index 0, complete with a geometry record, so looking up
// "no node" gives a usable entry rather than a null pointer.
TEST_F(ShaderLifecycleTest, NewSystemStartsAtLevelZeroWithTheEmptyItemFirst) {
    EXPECT_EQ(system->changeLevel(), 0u);
    ASSERT_GT(system->nodes().size(), 1u);
    EXPECT_EQ(element(0), ShaderNode::empty());
    const ShaderEntry* empty = system->entryOf(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->index, 0);
    EXPECT_NE(empty->geometryRecord, nullptr);
    // The fallback diffuse material follows it, and the zero texture holds the value 0.
    EXPECT_EQ(system->defaults().material, 1);
    // The low four bits of a material element's word 0 carry the material type; the mask strips
    // the flag bits above them.
    EXPECT_EQ(word(1, 0) & 0x000F, MATERIAL_DIFFUSE);
    EXPECT_EQ(word(system->defaults().zeroTexture, 0), OP_FLOAT);
    EXPECT_FLOAT_EQ(floatAt(system->defaults().zeroTextureValue), 0.0f);
}

// Compiling must depend on the scene alone. compile() starts the tables over, so the material is
// added again after it; a position left from the first pass would make the info table longer and
// fail the comparison.
TEST_F(ShaderLifecycleTest, TwoFullCompilesGiveIdenticalTables) {
    Node* material = make(NT_MAT_GLOSSY);
    connect(material, P_ROUGHNESS, make(NT_TEX_TURBULENCE));
    system->compile(1);
    addMaterial(material);
    const auto nodes = bytesOf(system->nodes());
    const auto floats = bytesOf(system->floats());
    const auto infos = bytesOf(system->materialInfos());
    system->compile(2);
    addMaterial(material);
    EXPECT_EQ(bytesOf(system->nodes()), nodes);
    EXPECT_EQ(bytesOf(system->floats()), floats);
    EXPECT_EQ(bytesOf(system->materialInfos()), infos);
    // A second system in the same scene compiles the same bytes.
    ShaderSystem other;
    other.addMaterial(material, nullptr);
    EXPECT_EQ(bytesOf(other.nodes()), nodes);
}

// A value edit takes the short path: the item is queued, update() rewrites its slot in the float
// table, and no element is added or moved. Only the table that was written takes the new change
// level as its stamp.
TEST_F(ShaderLifecycleTest, FloatEditChangesOnlyThatFloatAndItsTableStamp) {
    Node* material = make(NT_MAT_DIFFUSE);
    Node* roughness = makeFloat(0.25f);
    connect(material, P_ROUGHNESS, roughness);
    system->compile(10);
    addMaterial(material);
    // Word 1 of a float texture's element is its index in the float table.
    const uint16_t f = word(entryIndex(roughness), 1);
    const auto sizesBefore = sizes(*system);
    auto stampsBefore = stamps(*system);
    // Copied by value on purpose. Holding the shared array instead would make the edit go to a
    // fresh array, which is the case the next test covers.
    std::vector<float> floatsBefore(system->floats().shared()->begin(), system->floats().shared()->end());

    setValue(roughness, 0.75f);
    EXPECT_FALSE(system->needsRebuild());
    system->update(11);
    EXPECT_EQ(system->changeLevel(), 11u);
    EXPECT_EQ(sizes(*system), sizesBefore);
    floatsBefore[f] = 0.75f;
    EXPECT_EQ(std::vector<float>(system->floats().shared()->begin(), system->floats().shared()->end()), floatsBefore);
    // Index 3 is the float table in the order of stamps(); the other eight stamps must stay as
    // they were.
    stampsBefore[3] = 11;
    EXPECT_EQ(stamps(*system), stampsBefore);
}

TEST_F(ShaderLifecycleTest, TableHeldBeforeAnEditKeepsItsContents) {
    Node* material = make(NT_MAT_DIFFUSE);
    Node* roughness = makeFloat(0.25f);
    connect(material, P_ROUGHNESS, roughness);
    addMaterial(material);
    const uint16_t f = word(entryIndex(roughness), 1);
    // This second reference makes the array shared, so the write in update() has to go to a copy.
    // Readers that hold a table can therefore go on reading it while the system moves on.
    const RefPtr<RefVector<float>> held = system->floats().shared();
    setValue(roughness, 0.5f);
    system->update(2);
    EXPECT_FLOAT_EQ((*held)[f], 0.25f);
    EXPECT_FLOAT_EQ(floatAt(f), 0.5f);
    EXPECT_NE(system->floats().shared().get(), held.get());
}

// A position is tied to the pin it was added with, so a rebuild can read the materials again from
// the pins and give them the same positions. The observer hears only about positions whose
// geometry record differs from the one before the rebuild.
TEST_F(ShaderLifecycleTest, ConnectionChangeRebuildsKeepingPositionsAndNotifiesChangedMaterialsOnly) {
    RecordingObserver observer;
    system->setObserver(&observer);
    Node* slots = make(NT_MAT_MIX);  // two material pins standing in for geometry
    Node* other = make(NT_MAT_MIX);
    Node* first = make(NT_MAT_GLOSSY);
    Node* second = make(NT_MAT_DIFFUSE);
    connect(slots, P_MATERIAL1, first);
    connect(slots, P_MATERIAL2, second);
    connect(other, P_MATERIAL1, second);
    Node* scattering = make(NT_MED_SCATTERING);
    connect(other, P_MATERIAL2, scattering, 0);
    EXPECT_EQ(system->addMaterial(first, slots->pin(P_MATERIAL1)), 0u);
    EXPECT_EQ(system->addMaterial(second, slots->pin(P_MATERIAL2)), 1u);
    EXPECT_EQ(system->addMaterial(second, other->pin(P_MATERIAL1)), 2u);
    // Media are numbered apart from materials: this is medium 0 although three material positions
    // exist already.
    EXPECT_EQ(system->addMedium(scattering, other->pin(P_MATERIAL2)), 0u);

    // Connecting a zero float to the glossy's roughness and diffuse makes it specular-only.
    Node* zero = makeFloat(0.0f);
    Node* pending = makeFloat(0.4f);
    setValue(pending, 0.5f);
    // The change is made below the material, not at the pins the positions were added with, and
    // still calls for a full rebuild.
    connect(first, P_ROUGHNESS, zero, 3);
    connect(first, P_DIFFUSE, zero, 3);
    EXPECT_TRUE(system->needsRebuild());
    EXPECT_TRUE(system->pendingItems().empty());
    system->update(20);
    EXPECT_FALSE(system->needsRebuild());
    ASSERT_EQ(system->materials().size(), 3u);
    // Positions 1 and 2 come from different pins that lead to the same node, and both survive as
    // separate positions.
    EXPECT_EQ(system->materials()[0].entry->item, first);
    EXPECT_EQ(system->materials()[1].entry->item, second);
    EXPECT_EQ(system->materials()[2].entry->item, second);
    EXPECT_EQ(system->volumeMedia().size(), 1u);
    // The second material was recompiled as well, but its record came out equal, so positions 1
    // and 2 are not reported.
    EXPECT_EQ(observer.positions, (std::vector<uint64_t>{0}));
    EXPECT_EQ(system->materialInfo(0)->specularOnly, 1);
    // Positions sharing a material node share its id.
    EXPECT_EQ(system->materialInfos()[1].words[1], system->materialInfos()[2].words[1]);
    EXPECT_EQ(system->materialInfos()[0].words[1], 1);
}

// Once a rebuild is due, single value edits need no queue, since the rebuild reads the current
// value of each node it compiles. Here 0.9 is set after invalidate() and still ends up in the
// float table.
TEST_F(ShaderLifecycleTest, AfterAStructuralEventValueEditsAreDroppedAndTheRebuildReadsThemAgain) {
    Node* slot = make(NT_MAT_MIX);
    Node* material = make(NT_MAT_DIFFUSE);
    Node* roughness = makeFloat(0.25f);
    connect(material, P_ROUGHNESS, roughness);
    connect(slot, P_MATERIAL1, material);
    // The pin is what lets the rebuild in update() find this material again; the test does not add
    // it a second time.
    system->addMaterial(material, slot->pin(P_MATERIAL1));
    system->invalidate();
    setValue(roughness, 0.9f);
    EXPECT_TRUE(system->pendingItems().empty());
    system->update(3);
    ASSERT_EQ(system->materials().size(), 1u);
    EXPECT_EQ(system->materials()[0].entry->item, material);
    // The element index is looked up again after the rebuild rather than kept from before, because
    // a rebuild may number elements differently.
    EXPECT_FLOAT_EQ(floatAt(word(entryIndex(roughness), 1)), 0.9f);
    // Observation is back after the rebuild.
    setValue(roughness, 0.1f);
    EXPECT_EQ(system->pendingItems().size(), 1u);
}

// The order in which edits arrive must not decide the order in which they are applied, or the same
// set of edits could give different results.
TEST_F(ShaderLifecycleTest, EditsOfOneValueAreAppliedInItemIdOrder) {
    Node* material = make(NT_MAT_GLOSSY);
    Node* a = makeFloat(0.1f);
    Node* b = makeFloat(0.2f);
    connect(material, P_ROUGHNESS, a);
    connect(material, P_SPECULAR, b);
    addMaterial(material);
    // Edited in the reverse of their creation order, so that a queue kept in order of arrival
    // would show.
    setValue(b, 0.3f);
    setValue(a, 0.4f);
    const std::vector<NodeItem*> pending = system->pendingItems();
    // A lower bound, because an edit may queue further items beside the two value nodes.
    ASSERT_GE(pending.size(), 2u);
    // Strictly less, so an item queued twice would fail here too.
    for (size_t i = 1; i < pending.size(); ++i) EXPECT_LT(pending[i - 1]->id(), pending[i]->id());
}

}  // namespace
}  // namespace shaders_test
