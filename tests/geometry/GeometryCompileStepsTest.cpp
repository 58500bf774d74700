// The geometry library's compile steps keep the displacement table of the render data compiler: an update
// is shared into snapshots, and a cancelled one leaves what snapshots get unchanged.
#include <gtest/gtest.h>

#include "DisplacementFixtures.h"
#include "render/compiler/SceneCompileSteps.h"
#include "render/integration/IntegrationData.h"

namespace {

using namespace displacementfixtures;

// The returned pointer owns the list. Callers dereference it inside the call that uses it, where
// the temporary lives until the full expression ends.
RefPtr<RefVector<DisplacementMaterialData>> records(std::initializer_list<DisplacementMaterialData> list) {
    auto vector = makeRef<RefVector<DisplacementMaterialData>>();
    vector->assign(list.begin(), list.end());
    return vector;
}

TEST(GeometryCompileSteps, DisplacementMapsReachTheSnapshot) {
    std::unique_ptr<Veltra::SceneCompileSteps> steps = Veltra::createSceneCompileSteps();
    ASSERT_TRUE(steps);
    const DisplacementMaterialData off;
    // Slot 0 is a default record and slot 1 a 1x1 map, so the index table below holds two entries,
    // as many as there are records.
    steps->updateDisplacementMaps(*records({off, monoFloat({0.5f}, 1, 1, 1)}), 4, nullptr);
    IntegrationData snapshot;
    steps->publishInto(snapshot);
    EXPECT_EQ(snapshot.displacementMaps.changeLevel, 4u);
    ASSERT_TRUE(snapshot.displacementMaps.values.table);
    EXPECT_EQ(snapshot.displacementMaps.values.table->size(), 6u);
    EXPECT_EQ(snapshot.displacementMaps.values.stamp, 4u);
    ASSERT_TRUE(snapshot.displacementMaps.index.table);
    EXPECT_EQ(snapshot.displacementMaps.index.table->size(), 2u);

    // The flag is already raised when the second update starts, so level 5 must leave no trace.
    // The later snapshot is compared by table pointer, which an equal copy would fail.
    const bool cancel = true;
    steps->updateDisplacementMaps(*records({monoFloat({0.25f}, 1, 1, 2)}), 5, &cancel);
    IntegrationData later;
    steps->publishInto(later);
    EXPECT_EQ(later.displacementMaps.changeLevel, 4u);
    EXPECT_EQ(later.displacementMaps.values.table.get(), snapshot.displacementMaps.values.table.get());
}

}  // namespace
