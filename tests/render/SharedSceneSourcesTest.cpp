// The scene tree's sources over the shared caches: equal geometry shares one entry (id and slots), and the
// first mesh leaf prepares the entry's shutter positions for every later one.
#include <gtest/gtest.h>

#include "nodes/Attribute.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "render/scenetree/SharedSceneSources.h"
#include "rendertestsupport/FakeSceneSources.h"

namespace {

using scenetree::PositionKind;
using Vec3f = Veltra::Vec3<float>;

// Two source objects are built over one attribute set. What is written through the first must be
// readable through the second, which shows that the slots are in the shared entry.
TEST(SharedSceneSources, EqualMeshDataSharesIdAndSlots) {
    Veltra::AttributeSet attributes(
        rendertestsupport::fakeMeshAttributeInfos().infoSetForVersion(Veltra::kCurrentSceneVersion));
    const auto vertices = makeRef<ConstRefArray<Vec3f>>(std::initializer_list<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    attributes.attribute(Veltra::A_VERTICES).setFloat3Array(vertices);
    auto first = makeRef<scenetree::SharedMeshSceneSource>(attributes, nullptr, nullptr, 0.0f, 0.0f);
    auto second = makeRef<scenetree::SharedMeshSceneSource>(attributes, nullptr, nullptr, 0.0f, 0.0f);
    EXPECT_NE(first->id(), 0u);
    EXPECT_EQ(first->id(), second->id());
    // Each source holds one counted handle on the entry.
    EXPECT_EQ(first->handle().referenceCount(), 2);

    // The leaf is given just the first source, and its constructor prepares the start positions.
    scenetree::MeshSceneGraphNode leaf(first, 1, 2);
    // Read through the second source, and by pointer: the slot holds the original vertices array
    // itself.
    EXPECT_EQ(second->startPositions(PositionKind::PolygonVertices).get(), vertices.get());
    // compiledMesh() gives access to the slot itself, so it can be assigned through the call.
    first->compiledMesh() = makeRef<RefVector<int>>();
    EXPECT_EQ(second->compiledMesh().get(), first->compiledMesh().get());

    // The same three points in a new array object: equal numbers alone don't lead to the same
    // entry, so this source gets its own id and an empty compiled mesh.
    Veltra::AttributeSet other(
        rendertestsupport::fakeMeshAttributeInfos().infoSetForVersion(Veltra::kCurrentSceneVersion));
    other.attribute(Veltra::A_VERTICES)
        .setFloat3Array(makeRef<ConstRefArray<Vec3f>>(std::initializer_list<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    scenetree::SharedMeshSceneSource different(other, nullptr, nullptr, 0.0f, 0.0f);
    EXPECT_NE(different.id(), first->id());
    EXPECT_FALSE(different.compiledMesh());
}

}  // namespace
