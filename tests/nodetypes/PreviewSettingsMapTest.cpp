// The preview settings map: shared shader systems per item, their retirement and deletion at the next
// update, stored and default settings, the enabled flag, item deletion, preference changes and refreshes.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "nodetypes/preview/PreviewSettingsMap.h"

using namespace Veltra;

namespace nodetypes_test {
namespace {

// Counts the instances between constructor and destructor, which makes the moment of deletion
// visible. The tests compare it with absolute numbers, so it has to be back at 0 when the next
// test begins.
int liveShaderSystems = 0;

// Changes only when the test says its item changed.
class CountedShaderSystem : public PreviewShaderSystem {
public:
    // Points at the factory's flag instead of copying it, so a test can switch it after the system
    // was made. The factory must therefore outlive its systems, and all systems of one factory see
    // the same flag.
    bool* itemChanged;
    uint64_t compiled = 0;
    explicit CountedShaderSystem(bool* changed) : itemChanged(changed) { ++liveShaderSystems; }
    ~CountedShaderSystem() override { --liveShaderSystems; }
    // Keeps the level and answers with 9, a fixed number that the sharing test looks for as the
    // root node index.
    uint16_t compilePreviewGraph(NodeItem&, uint64_t level) override {
        compiled = level;
        return 9;
    }
    RefPtr<RefCounter> shaderData() const override { return nullptr; }
    uint8_t firstMaterialFlags() const override { return 0; }
    // A change shows only in lastCompiledLevel; with the flag off the level stays as it was, as
    // for an item nobody edited.
    void applyChanges(uint64_t level) override {
        if (*itemChanged) compiled = level;
    }
    uint64_t lastCompiledLevel() const override { return compiled; }
};

class CountedFactory : public PreviewShaderSystemFactory {
public:
    bool itemChanged = false;
    std::unique_ptr<PreviewShaderSystem> createShaderSystem() override {
        return std::make_unique<CountedShaderSystem>(&itemChanged);
    }
};

// Stands for a visible preview and only counts what the map calls. The item is not owned.
class FakeComponent : public PreviewComponent {
public:
    NodeItem* item;
    int densityChecks = 0;
    int refreshes = 0;
    explicit FakeComponent(NodeItem* shown) : item(shown) {}
    NodeItem* previewedItem() const override { return item; }
    void pixelDensityChanged() override { ++densityChecks; }
    void refreshPreview() override { ++refreshes; }
};

class PreviewSettingsMapTest : public SceneTest {
protected:
    ApplicationSettingsGraph settings;
    CountedFactory factory;
    // The counting factory is installed before the map is constructed. Members are destroyed in
    // reverse order, so the map goes before the factory, whose flag the shader systems point to.
    PreviewShaderSystemFactory* before = PreviewServices::setShaderSystemFactory(&factory);
    PreviewSettingsMap map;
    Node* material = add(NT_MAT_DIFFUSE);
    Node* texture = add(NT_TEX_RGB);
    FakeComponent first{material};
    FakeComponent second{material};

    ~PreviewSettingsMapTest() override { PreviewServices::setShaderSystemFactory(before); }
    Attribute& preference(AttributeId id) { return settings.localPreferencesNode()->attributes().attribute(id); }
};

TEST_F(PreviewSettingsMapTest, ComponentsOfOneItemShareAShaderSystemUntilTheNextUpdateAfterTheLast) {
    map.addComponent(&first);
    map.addComponent(&second);
    EXPECT_EQ(liveShaderSystems, 1);
    // Hides the fixture's scene graph of the same name; here it receives the root node index.
    uint16_t root = 0;
    EXPECT_EQ(map.shaderSystem(material, root), map.shaderSystem(material, root));
    EXPECT_EQ(root, 9);
    map.removeComponent(&first);
    EXPECT_NE(map.shaderSystem(material, root), nullptr);
    map.removeComponent(&second);
    // Once the last component has gone, the lookup gives null and sets the index to 0, although
    // the object itself lives on until update.
    EXPECT_EQ(map.shaderSystem(material, root), nullptr);
    EXPECT_EQ(root, 0);
    EXPECT_EQ(liveShaderSystems, 1);  // retired, still alive
    map.update();
    EXPECT_EQ(liveShaderSystems, 0);
}

TEST_F(PreviewSettingsMapTest, AReturningComponentGetsTheStoredSettingsAndANewShaderSystem) {
    map.addComponent(&first);
    const PreviewSettings stored{1, 77, 2.5f, 9};
    map.setPreviewSettings(material, stored);
    map.removeComponent(&first);
    // Deletes the retired shader system, so the one counted at the end must have been made for the
    // returning component.
    map.update();
    map.addComponent(&first);
    EXPECT_EQ(map.previewSettings(material), stored);
    EXPECT_EQ(liveShaderSystems, 1);
}

TEST_F(PreviewSettingsMapTest, DefaultsComeFromThePreferencesByItemKind) {
    preference(A_MAT_PREVIEW_SHAPE).setInt(3);
    preference(A_TEX_PREVIEW_SHAPE).setInt(1);
    preference(A_MAT_PREVIEW_IMG_SIZE).setInt(64);
    preference(A_MAT_PREVIEW_SAMPLES_PER_PIXEL).setInt(32);
    // The first value is the shape, which differs by item kind: 1 for the texture and 3 for the
    // material. The size of 64 and the 32 samples are common to both.
    EXPECT_EQ(map.previewSettings(texture), (PreviewSettings{1, 64, 0, 32}));
    EXPECT_EQ(map.previewSettings(material), (PreviewSettings{3, 64, 0, 32}));
    // Nothing was entered: settings and the enabled flag of an unknown item are ignored.
    map.setPreviewSettings(texture, PreviewSettings{2, 1, 1, 1});
    map.setPreviewEnabled(texture, true);
    EXPECT_FALSE(map.previewEnabled(texture));
    EXPECT_EQ(map.previewSettings(texture), (PreviewSettings{1, 64, 0, 32}));
}

TEST_F(PreviewSettingsMapTest, DeletingThePreviewedItemErasesItsEntry) {
    map.addComponent(&first);
    EXPECT_TRUE(map.previewEnabled(material));
    // The component is still registered at this point, so the entry goes because of the item and
    // not because its last component left.
    root.deleteItem(material, true);
    EXPECT_FALSE(map.previewEnabled(material));
    // A marker value. For an unknown item the index is left untouched, unlike the retired case in
    // the sharing test, where it is set to 0.
    uint16_t rootNode = 5;
    EXPECT_EQ(map.shaderSystem(material, rootNode), nullptr);
    EXPECT_EQ(rootNode, 5);
    // Even for a deleted item the shader system is only gone after an update.
    map.update();
    EXPECT_EQ(liveShaderSystems, 0);
}

TEST_F(PreviewSettingsMapTest, APreferenceChangeReachesEveryComponent) {
    // Shows another item than the first two, so the change has to reach components across entries
    // as well as both components of one entry.
    FakeComponent third{texture};
    map.addComponent(&first);
    map.addComponent(&second);
    map.addComponent(&third);
    Node& preferences = *settings.localPreferencesNode();
    preference(A_MAT_PREVIEW_DPI).setFloat(200);
    // Setting the value alone does not stand for a change; the preferences node is marked and
    // evaluated, and the components hear of it from there.
    preferences.attributes().markDirty(true);
    preferences.evaluate(true, true);
    EXPECT_EQ(first.densityChecks, 1);
    EXPECT_EQ(second.densityChecks, 1);
    EXPECT_EQ(third.densityChecks, 1);
}

TEST_F(PreviewSettingsMapTest, OnlyAChangedShaderSystemRefreshesItsComponents) {
    map.addComponent(&first);
    map.update();
    EXPECT_EQ(first.refreshes, 0);
    // The existing shader system sees this through its pointer, so the next update finds a change
    // without a new system being made.
    factory.itemChanged = true;
    map.update();
    EXPECT_EQ(first.refreshes, 1);
}

}  // namespace
}  // namespace nodetypes_test
