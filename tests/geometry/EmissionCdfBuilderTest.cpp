// Emitter sampling tables: the empty and emitter-less layouts, the instanced block headers and items, sampling
// frequencies of a CPU sampler over the tables, zero totals, single-mesh slots, shared material map indices and
// a cancelled build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include "geometry/EmissionCdfBuilder.h"
#include "geometry/TriangleMesh.h"

namespace {

using namespace geometry;
using Veltra::EmitterMaterialData;

struct Primitive {
    uint32_t reference;
    float area;
    uint32_t material;
};

RefPtr<TriangleMesh> makeMesh(const std::vector<Primitive>& primitives, size_t materialCount) {
    auto mesh = makeRef<TriangleMesh>();
    RefVector<float>& areas = mesh->materialAreas.writable();
    areas.assign(materialCount, 0.0f);
    mesh->materialPrimitiveCounts.assign(materialCount, 0);
    for (const Primitive& p : primitives) {
        mesh->primitiveEntries.push_back({p.reference, p.area, p.material});
        areas[p.material] += p.area;
        mesh->materialPrimitiveCounts[p.material] += 1;
    }
    return mesh;
}

scenetree::MeshRecord makeRecord(const RefPtr<TriangleMesh>& mesh, uint32_t meshId, int64_t primitiveOffset) {
    scenetree::MeshRecord record;
    record.mesh = mesh;
    record.meshId = meshId;
    record.primitiveOffset = primitiveOffset;
    record.geometry.materialCount = static_cast<uint32_t>(mesh->materialAreas.size());
    record.geometry.materialAreas.table = mesh->materialAreas.shared();
    return record;
}

scenetree::MeshInstance makeInstance(scenetree::MeshRecord* record, uint32_t materialMapIndex, uint32_t number,
                                     float scale = 1.0f) {
    scenetree::MeshInstance instance;
    Veltra::Matrix<float> m = Veltra::Matrix<float>::identity();
    for (int i = 0; i < 3; ++i) m.m[i][i] = scale;
    instance.transforms.push_back(m);
    instance.materialMapIndex = materialMapIndex;
    instance.instanceNumber = number;
    instance.record = record;
    return instance;
}

EmitterMaterialData emitter(float power, bool surfaceBrightness = false, float samplingRate = 1.0f) {
    return {1, power, surfaceBrightness, samplingRate};
}
EmitterMaterialData portal() { return {2, 1.0f, false, 1.0f}; }
EmitterMaterialData none() { return {}; }

uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Index of the last entry of cdf[begin, end) at or below u.
size_t pick(const RefVector<float>& cdf, size_t begin, size_t end, float u) {
    auto it = std::upper_bound(cdf.begin() + begin, cdf.begin() + end, u);
    return size_t(it - cdf.begin()) - 1;
}

void expectFinite(const EmitterData& data) {
    for (float c : *data.emitCdf.table) ASSERT_FALSE(std::isnan(c) || std::isinf(c));
    for (const auto& p : *data.emitMatInfo.table) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

class EmissionCdfBuilderTest : public ::testing::Test {
protected:
    EmissionCdfBuilder builder;
    EmitterData data;
    scenetree::InstanceListInfo scene;

    bool build(const std::vector<EmitterMaterialData>& emitters, uint64_t level, const bool* cancel = nullptr) {
        const bool complete = builder.build(scene, emitters, level, cancel);
        builder.copyTo(data);
        return complete;
    }
    const RefVector<float>& cdf() const { return *data.emitCdf.table; }
    const RefVector<unsigned int>& items() const { return *data.emitItems.table; }
};

TEST_F(EmissionCdfBuilderTest, EmptyListGivesThreeEmptyStampedTables) {
    builder.clear(7);
    builder.copyTo(data);
    EXPECT_EQ(data.changeLevel, 7u);
    EXPECT_EQ(data.topCount, 0u);
    EXPECT_EQ(data.blockCount, 0u);
    for (uint64_t stamp : {data.emitCdf.stamp, data.emitItems.stamp, data.emitMatInfo.stamp}) EXPECT_EQ(stamp, 7u);
    EXPECT_TRUE(data.emitCdf.table->empty());
    EXPECT_TRUE(data.emitItems.table->empty());
    EXPECT_TRUE(data.emitMatInfo.table->empty());
}

TEST_F(EmissionCdfBuilderTest, InstancedSceneWithoutEmittersHoldsOnlyTheLengthEntry) {
    auto mesh = makeMesh({{8, 2.0f, 0}, {16, 1.0f, 1}}, 2);
    scenetree::MeshRecord record = makeRecord(mesh, 1, 0);
    scene.meshInstances.push_back(makeInstance(&record, 0, 0));
    ASSERT_TRUE(build({none(), none(), none()}, 3));
    EXPECT_EQ(data.topCount, 0u);
    EXPECT_EQ(data.blockCount, 0u);
    ASSERT_EQ(cdf().size(), 1u);
    EXPECT_EQ(bitsOf(cdf()[0]), 1u);
    EXPECT_TRUE(items().empty());
    ASSERT_EQ(data.emitMatInfo.table->size(), 3u);
    EXPECT_FLOAT_EQ((*data.emitMatInfo.table)[0].x, float((1.0 / 2.0) * 0.3183098861837907));
    EXPECT_EQ((*data.emitMatInfo.table)[0].y, 0.0f);
    EXPECT_EQ((*data.emitMatInfo.table)[2].x, 0.0f);  // a slot no instance uses
}

// Two instances of one emitting mesh (one scaled by 2) and one of a second mesh with a portal and a surface
// brightness emitter: headers, items and, over 10^6 draws, the instance and primitive frequencies.
TEST_F(EmissionCdfBuilderTest, CpuSamplerReproducesInstanceAndPrimitiveFrequencies) {
    auto lamp = makeMesh({{8, 1.0f, 0}, {16, 3.0f, 0}, {24, 5.0f, 1}}, 2);
    auto panel = makeMesh({{8, 2.0f, 0}, {16, 2.0f, 1}, {24, 4.0f, 1}}, 2);
    scenetree::MeshRecord lampRecord = makeRecord(lamp, 1, 10);
    scenetree::MeshRecord panelRecord = makeRecord(panel, 2, 100);
    scene.meshInstances.push_back(makeInstance(&lampRecord, 0, 5));
    scene.meshInstances.push_back(makeInstance(&lampRecord, 0, 6, 2.0f));
    scene.meshInstances.push_back(makeInstance(&panelRecord, 2, 7));
    const std::vector<EmitterMaterialData> emitters{emitter(10.0f), none(), portal(), emitter(2.0f, true)};
    ASSERT_TRUE(build(emitters, 4));
    expectFinite(data);
    const uint32_t n = data.topCount, g = data.blockCount;
    ASSERT_EQ(n, 3u);
    ASSERT_EQ(g, 2u);
    EXPECT_EQ(bitsOf(cdf()[n]), n + g + 1);
    EXPECT_EQ(bitsOf(cdf()[n + 1]), n + g + 1 + 2);  // the lamp block samples its two material-0 primitives
    EXPECT_EQ(bitsOf(cdf()[n + g]), cdf().size());
    ASSERT_EQ(items().size(), 2 * n + 2 + 3);
    EXPECT_EQ(items()[0], 5u);
    EXPECT_EQ(items()[1], n);
    EXPECT_EQ(items()[5], n + 1);
    EXPECT_EQ(items()[2 * n], 8u + 10 * 8);
    EXPECT_EQ(items()[2 * n + 2], 8u + 100 * 8);

    // Expected weights: instance W x s^2, primitives area x second within a block.
    const float s2 = 0.33333331f * 12.0f;  // s^2 of the scaled instance
    const double wLamp = (cdf()[1] - cdf()[0]);
    EXPECT_NEAR((cdf()[2] - cdf()[1]) / wLamp, s2, 1e-4);

    std::map<std::pair<uint32_t, uint32_t>, int> counts;
    std::mt19937 random(42);
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    const int draws = 1000000;
    for (int i = 0; i < draws; ++i) {
        const size_t k = pick(cdf(), 0, n, uniform(random));
        const uint32_t block = items()[2 * k + 1];
        const size_t begin = bitsOf(cdf()[block]), end = bitsOf(cdf()[block + 1]);
        const size_t e = pick(cdf(), begin, end, uniform(random));
        ++counts[{items()[2 * k], items()[e - (n + g + 1) + 2 * n]}];
    }
    // The probabilities the instances' areas and powers give, worked out by hand. Scene totals over the
    // instances, each counted times its scale s: power P = 10 + 2 x 10 + 1 x (6 x 2 x pi / 7) (the bright
    // material's power times its area 2 + 4, times pi / 7), portal area A = 2. A block's weight sums area x
    // second over its sampled primitives: the lamp's emitter 10 / P (whatever its area), the panel's portal
    // 2 / A and its bright primitives 2 x 2 pi / 7 / P and 4 x 2 pi / 7 / P. An instance weighs its block's
    // weight times s^2.
    const double pi = 3.141592653589793;
    const double power = 10.0 + 2.0 * 10.0 + 6.0 * 2.0 * pi / 7.0, portalArea = 2.0;
    const double lampWeight = 10.0 / power;
    const double portalPrim = 2.0 / portalArea, brightPrims[2] = {2.0 * 2.0 * pi / 7.0 / power, 4.0 * 2.0 * pi / 7.0 / power};
    const double panelWeight = portalPrim + brightPrims[0] + brightPrims[1];
    const double instanceWeights[3] = {lampWeight, lampWeight * 4.0, panelWeight};
    const double instanceTotal = instanceWeights[0] + instanceWeights[1] + instanceWeights[2];
    const double pInstance[3] = {instanceWeights[0] / instanceTotal, instanceWeights[1] / instanceTotal,
                                 instanceWeights[2] / instanceTotal};
    const double lampPrims[2] = {1.0 / 4.0, 3.0 / 4.0};  // one material: weight by area
    const std::map<std::pair<uint32_t, uint32_t>, double> expected{
        {{5, 88}, pInstance[0] * lampPrims[0]},  {{5, 96}, pInstance[0] * lampPrims[1]},
        {{6, 88}, pInstance[1] * lampPrims[0]},  {{6, 96}, pInstance[1] * lampPrims[1]},
        {{7, 808}, pInstance[2] * portalPrim / panelWeight},
        {{7, 816}, pInstance[2] * brightPrims[0] / panelWeight},
        {{7, 824}, pInstance[2] * brightPrims[1] / panelWeight},
    };
    double chiSquare = 0.0;
    for (const auto& [key, p] : expected) {
        const double e = p * draws;
        const double d = counts[key] - e;
        chiSquare += d * d / e;
    }
    int total = 0;
    for (const auto& [key, c] : counts) total += expected.count(key) != 0 ? c : 0;
    EXPECT_EQ(total, draws);  // nothing drawn outside the expected items
    EXPECT_LT(chiSquare, 24.1);  // 6 degrees of freedom, p = 0.0005
    // The instance scaled by 2 carries four times the weight of the unscaled one.
    EXPECT_NEAR(double(counts[{6, 88}] + counts[{6, 96}]) / (counts[{5, 88}] + counts[{5, 96}]), 4.0, 0.05);
}

TEST_F(EmissionCdfBuilderTest, ZeroPowerAndZeroPortalTotalsWriteNoInfOrNan) {
    auto mesh = makeMesh({{8, 1.0f, 0}, {16, 1.0f, 1}}, 2);
    scenetree::MeshRecord record = makeRecord(mesh, 1, 0);
    scene.meshInstances.push_back(makeInstance(&record, 0, 0));
    for (bool single : {false, true}) {
        scene.singleMesh = single;
        ASSERT_TRUE(build({emitter(0.0f), emitter(0.0f, true)}, 2));
        expectFinite(data);
        for (const auto& pair : *data.emitMatInfo.table) EXPECT_EQ(pair.y, 0.0f);
    }
}

TEST_F(EmissionCdfBuilderTest, SingleMeshReadsTheInstanceSlots) {
    auto mesh = makeMesh({{8, 1.0f, 0}, {16, 3.0f, 1}, {24, 1.0f, 0}}, 2);
    scenetree::MeshRecord record = makeRecord(mesh, 1, 0);
    scene.meshInstances.push_back(makeInstance(&record, 2, 0));
    scene.singleMesh = true;
    // Slots 0 and 1 belong to other objects; the mesh's materials are slots 2 and 3.
    ASSERT_TRUE(build({none(), none(), emitter(4.0f), none()}, 5));
    EXPECT_EQ(data.blockCount, 0u);
    ASSERT_EQ(data.topCount, 2u);
    EXPECT_EQ(items()[0], 8u);
    EXPECT_EQ(items()[1], 24u);
    EXPECT_EQ(cdf()[0], 0.0f);
    EXPECT_FLOAT_EQ(cdf()[1], 0.5f);
    ASSERT_EQ(data.emitMatInfo.table->size(), 2u);
}

TEST_F(EmissionCdfBuilderTest, MeshesSharingAMaterialMapIndexGetBlocksOfTheirOwn) {
    auto a = makeMesh({{8, 1.0f, 0}}, 1);
    auto b = makeMesh({{8, 1.0f, 0}, {16, 1.0f, 0}}, 1);
    scenetree::MeshRecord ra = makeRecord(a, 1, 0), rb = makeRecord(b, 2, 50);
    scene.meshInstances.push_back(makeInstance(&ra, 0, 0));
    scene.meshInstances.push_back(makeInstance(&rb, 0, 1));
    ASSERT_TRUE(build({emitter(1.0f)}, 2));
    ASSERT_EQ(data.topCount, 2u);
    ASSERT_EQ(data.blockCount, 2u);
    EXPECT_NE(items()[1], items()[3]);
    // The second instance's block holds its own two primitives, offset by its mesh's primitive offset.
    const size_t begin = bitsOf(cdf()[items()[3]]), end = bitsOf(cdf()[items()[3] + 1]);
    EXPECT_EQ(end - begin, 2u);
    EXPECT_EQ(items()[begin - 5 + 4], 8u + 400);
}

TEST_F(EmissionCdfBuilderTest, CancelledBuildLeavesThePreviousTables) {
    auto mesh = makeMesh({{8, 1.0f, 0}}, 1);
    scenetree::MeshRecord record = makeRecord(mesh, 1, 0);
    scene.meshInstances.push_back(makeInstance(&record, 0, 0));
    ASSERT_TRUE(build({emitter(1.0f)}, 2));
    const EmitterData before = data;
    scene.meshInstances.push_back(makeInstance(&record, 0, 1));
    bool cancel = true;
    EXPECT_FALSE(build({emitter(2.0f)}, 3, &cancel));
    EXPECT_EQ(data.changeLevel, 2u);
    EXPECT_EQ(data.topCount, before.topCount);
    EXPECT_EQ(data.emitCdf.table.get(), before.emitCdf.table.get());
    EXPECT_EQ(data.emitCdf.stamp, before.emitCdf.stamp);
    EXPECT_EQ(*data.emitItems.table, *before.emitItems.table);
    // A snapshot holding the tables keeps them when the next build completes.
    cancel = false;
    ASSERT_TRUE(build({emitter(2.0f)}, 4, &cancel));
    EXPECT_EQ(data.topCount, 2u);
    EXPECT_EQ(data.emitItems.table->size(), 5u);
    EXPECT_EQ(before.emitItems.table->size(), 3u);
}

}  // namespace
