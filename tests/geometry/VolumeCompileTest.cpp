// Compiling one volume from its voxel source: the fields and word-for-word voxel tables, the refused
// resolutions and malformed voxel arrays (nothing taken from them), copy-on-write against a held snapshot,
// and the cache slot of the source.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/HalfFloat.h"
#include "geometry/Volume.h"
#include "rendertestsupport/FakeSceneSources.h"
#include "testsupport/LogCapture.h"

namespace {

using rendertestsupport::FakeVolumeSource;
using Veltra::Vec3;

// One float per voxel: root block (0, 0, 0) -> middle block at word 9 -> brick at word 32777 (voxels 1 to
// 512), every other child uniform zero. 36,873 words.
std::vector<int> brickPathNodes() {
    // The size adds nine header words, 32 x 32 x 32 = 32,768 child words (9 to 32776) and 16 x 16
    // x 16 = 4,096 child words (32777 to 36872). The fill word refers to float 0 of the leaves, so
    // a child not overwritten below reads as that one uniform value.
    std::vector<int> nodes(9 + 32768 + 4096, 0x40000000);
    const int header[9] = {5, 5, 5, 1, 0x10000003, 0, 0, 0, 9};
    std::copy(header, header + 9, nodes.begin());
    // The first child of the middle block holds a plain word index, which leads to the lower block
    // placed right after the middle one.
    nodes[9] = 32777;
    // The top bit marks a brick and the low bits give its first float, so its 512 voxels occupy
    // floats 1 to 512.
    nodes[32777] = static_cast<int>(0x80000001u);
    return nodes;
}

std::vector<float> brickLeaves() {
    // One shared zero at index 0 plus the 512 brick voxels. As the values equal their indices, a
    // shifted or truncated copy shows up in a single comparison.
    std::vector<float> leaves(513);
    for (size_t i = 0; i < leaves.size(); ++i) leaves[i] = float(i);
    return leaves;
}

TEST(VolumeCompile, TakesResolutionLayoutScalesAndTheVoxelArraysWordForWord) {
    // Three different extents expose swapped axes in the bounds, and their product gives the 60
    // voxels expected below. The four scales differ for the same reason.
    FakeVolumeSource source(4, {3, 4, 5});
    source.attributeSet.attribute(Veltra::A_VOLUME_ABSORPTION_SCALE).setFloat(0.5f);
    source.attributeSet.attribute(Veltra::A_VOLUME_SCATTER_SCALE).setFloat(2.0f);
    source.attributeSet.attribute(Veltra::A_VOLUME_EMISSION_SCALE).setFloat(3.0f);
    source.attributeSet.attribute(Veltra::A_VOLUME_VELOCITY_SCALE).setFloat(4.0f);
    const std::vector<int> nodes = brickPathNodes();
    const std::vector<float> leaves = brickLeaves();
    source.setVoxels(nodes, leaves);

    geometry::Volume volume;
    ASSERT_TRUE(volume.compile(source));
    // Declared after the volume, so the lock is released before the volume that owns the mutex is
    // destroyed.
    std::lock_guard<std::recursive_mutex> guard(volume.lock);
    EXPECT_EQ(volume.version, 1u);
    EXPECT_EQ(volume.voxelCount, 60u);
    EXPECT_EQ(volume.resolution[0], 3);
    EXPECT_EQ(volume.resolution[2], 5);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(volume.bounds.min[a], 0.0f);
    EXPECT_EQ(volume.bounds.max[0], 3.0f);
    EXPECT_EQ(volume.bounds.max[1], 4.0f);
    EXPECT_EQ(volume.bounds.max[2], 5.0f);
    EXPECT_EQ(volume.channelLayout, 0x10000003u);
    EXPECT_EQ(volume.absorptionScale, floatToHalf(0.5f));
    EXPECT_EQ(volume.scatteringScale, floatToHalf(2.0f));
    EXPECT_EQ(volume.emissionScale, floatToHalf(3.0f));
    EXPECT_EQ(volume.velocityScale, floatToHalf(4.0f));

    ASSERT_EQ(volume.nodes.size(), 36873u);
    EXPECT_EQ(volume.nodes[8], 9u);
    EXPECT_EQ(volume.nodes[9], 32777u);
    EXPECT_EQ(volume.nodes[32777], 0x80000001u);
    EXPECT_EQ(volume.nodes[36872], 0x40000000u);
    ASSERT_EQ(volume.leaves.size(), 513u);
    EXPECT_EQ(volume.leaves[512], 512.0f);
    EXPECT_EQ(volume.leaves.stamp(), 1u);
    EXPECT_EQ(volume.nodes.stamp(), 1u);
}

// One refused input. Empty nodes leave the source's own voxels in place, and leafCount is then
// ignored; message needs to be just a part of the logged text.
struct RefusedCase {
    const char* name;
    Vec3<int> resolution;
    std::vector<int> nodes;
    size_t leafCount;
    const char* message;
};

class VolumeCompileRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(VolumeCompileRefuses, LogsAndTakesNoVoxels) {
    const RefusedCase& c = GetParam();
    FakeVolumeSource source(7, c.resolution);
    if (!c.nodes.empty()) {
        std::vector<float> leaves(c.leafCount, 1.0f);
        source.setVoxels(c.nodes, leaves);
    }
    geometry::Volume volume;
    testsupport::LogCapture log;
    EXPECT_FALSE(volume.compile(source));
    EXPECT_TRUE(log.contains(c.message)) << (log.lines().empty() ? "" : log.lines().front());
    // A refused compile still advances the version, although no voxels are taken.
    EXPECT_EQ(volume.version, 1u);
    EXPECT_EQ(volume.voxelCount, 0u);
    EXPECT_EQ(volume.leaves.size(), 0u);
    EXPECT_EQ(volume.nodes.size(), 0u);
}

std::vector<int> selfReferencingNodes() {
    std::vector<int> nodes = brickPathNodes();
    // Word 9 is the first child of the block that starts at word 9. The index lies inside the
    // array, so a range check alone would accept it, and following it leads back to the same
    // block.
    nodes[9] = 9;
    return nodes;
}

const int kLayout = 0x10000003;

// Each case isolates one reason. 65536 x 65536 is 2^32, which would wrap to 0 in 32 bits, so the
// message must show the full product. The truncated root has eight words and lacks the entry at
// index 8. Value index 5 exceeds two floats. The brick at the top gets all 513 floats, so its
// position and not its size is refused; the last case has 512 floats where a brick starting at 1
// needs 513.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeCompileRefuses,
    ::testing::Values(
        RefusedCase{"ZeroComponent", {64, 0, 64}, {}, 0, "This source has an invalid resolution!"},
        RefusedCase{"NegativeComponents", {-4, -4, 4}, {}, 0, "This source has an invalid resolution!"},
        RefusedCase{"ProductWrapsIn32Bits", {65536, 65536, 1}, {}, 0, "4294967296 voxels"},
        RefusedCase{"TruncatedRootEntry", {8, 8, 8}, {5, 5, 5, 1, kLayout, 0, 0, 0}, 2, "root entries"},
        RefusedCase{"ValueIndexOutOfRange", {8, 8, 8}, {5, 5, 5, 1, kLayout, 0, 0, 0, 0x40000005}, 2,
                    "malformed voxel grid"},
        RefusedCase{"TopLog2DimTwo", {8, 8, 8}, {2, 2, 2, 1, kLayout, 0, 0, 0, 0x40000001}, 2,
                    "top-level dimensions"},
        RefusedCase{"BrickAtTheTop", {8, 8, 8}, {5, 5, 5, 1, kLayout, 0, 0, 0, int(0x80000001u)}, 513,
                    "malformed voxel grid"},
        RefusedCase{"BlockReferencingItself", {8, 8, 8}, selfReferencingNodes(), 513, "malformed voxel grid"},
        RefusedCase{"BrickShorterThanItsVoxels", {8, 8, 8}, brickPathNodes(), 512, "malformed voxel grid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VolumeCompile, ChecksTheVoxelArraysAtTheStrideOfTheLargestOffset) {
    // Absorption at offset 1 reads the second float of every voxel: a single-float grid is too short.
    FakeVolumeSource source(2);
    source.attributeSet.attribute(Veltra::A_VOLUME_ABSORPTION_OFFSET).setInt(1);
    geometry::Volume volume;
    testsupport::LogCapture log;
    EXPECT_FALSE(volume.compile(source));
    EXPECT_TRUE(log.contains("malformed voxel grid"));
    // With two floats per voxel, the uniform value at index 2 covers floats 2 and 3, which just
    // fits the four supplied.
    source.setVoxels({5, 5, 5, 1, kLayout, 0, 0, 0, 0x40000002}, {0, 0, 1, 2});
    EXPECT_TRUE(volume.compile(source));
    // The refused first attempt counted as version 1.
    EXPECT_EQ(volume.version, 2u);
    EXPECT_EQ(volume.leaves.size(), 4u);

    // Refused again: the voxels of the good compile are not kept.
    source.attributeSet.attribute(Veltra::A_VOLUME_RESOLUTION).setInt3({8, 0, 8});
    EXPECT_FALSE(volume.compile(source));
    EXPECT_EQ(volume.leaves.size(), 0u);
    EXPECT_EQ(volume.nodes.size(), 0u);
    EXPECT_EQ(volume.voxelCount, 0u);
}

TEST(VolumeCompile, RecompileWritesANewTableWhileASnapshotHoldsTheOldOne) {
    FakeVolumeSource source(1, {8, 8, 8}, 2.5f);
    geometry::Volume volume;
    ASSERT_TRUE(volume.compile(source));
    // This reference keeps the first leaf table shared during the second compile, which forces a
    // new table to be written instead of overwriting the 2.5 checked below.
    const RefPtr<RefVector<float>> held = volume.leaves.shared();
    // Just the address is kept: the temporary reference ends with this statement, so the node
    // table is not shared when the volume compiles again.
    const RefVector<uint32_t>* unheld = volume.nodes.shared().get();

    source.setVoxels({5, 5, 5, 1, kLayout, 0, 0, 0, 0x40000001}, {0.0f, 7.0f});
    ASSERT_TRUE(volume.compile(source));
    EXPECT_NE(volume.leaves.shared().get(), held.get());
    EXPECT_EQ((*held)[1], 2.5f);
    EXPECT_EQ(volume.leaves[1], 7.0f);
    EXPECT_EQ(volume.leaves.stamp(), 2u);
    // A table nobody else holds is refilled in place.
    EXPECT_EQ(volume.nodes.shared().get(), unheld);
    // The stamp advances even though the address stays the same, so a change has to be detected by
    // stamp and not by pointer.
    EXPECT_EQ(volume.nodes.stamp(), 2u);
}

TEST(VolumeCache, CompilesOnceAndForgetsAFailedVolume) {
    FakeVolumeSource good(1);
    const RefPtr<geometry::Volume> first = geometry::getOrCompileVolume(nullptr, good);
    ASSERT_TRUE(first);
    // The source's slot holds the compiled volume. The second call returns that same object, and
    // the version staying at 1 shows that it was not compiled again.
    EXPECT_EQ(good.volume.get(), first.get());
    EXPECT_EQ(geometry::getOrCompileVolume(nullptr, good).get(), first.get());
    EXPECT_EQ(first->version, 1u);

    FakeVolumeSource bad(2, {64, 0, 64});
    testsupport::LogCapture log;
    EXPECT_FALSE(geometry::getOrCompileVolume(nullptr, bad));
    // After a failure the slot is empty again, so a later call cannot pick up the refused volume
    // from it.
    EXPECT_FALSE(bad.volume);
    EXPECT_EQ(log.count("This source has an invalid resolution!"), 1);
}

}  // namespace
