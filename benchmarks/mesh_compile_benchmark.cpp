// Mesh and scene compilation speed. Part 1: compiling a height field of 10^6 triangles (records and the
// spatial-split hierarchy) as a static, a moving and a UV2/UV3 mesh, in M triangles/s, against Embree 3's
// rtcCommitScene (HIGH quality) over the same triangles. Part 2: the pass time of a scene of 10 distinct
// 10^6-triangle meshes after one instance moved (every mesh cached, only the merge runs), against the floor
// of one memcpy of the merged tables.
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkScenes.h"
#include "geometry/GeometryCompiler.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "geometry/TriangleMesh.h"

#ifdef VELTRA_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

using geometry::SourceTriangle;
using Vec3f = Veltra::Vec3<float>;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
// Works on its own copy, so the caller's run order stays as it was. The list must hold at least
// one value, because an empty one would be indexed at 0. With an even count the upper of the two
// middle values is taken: four runs give the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Which optional data makeTriangles fills in: none, a second set of positions for motion, or the
// two extra UV sets.
enum class Variant { Static, Moving, UvSets };

// Expands the flat vertex list into full triangle records. Data that a variant lacks is set to NaN
// rather than zero, since zero would be a valid position or coordinate.
std::vector<SourceTriangle> makeTriangles(const benchscenes::Mesh& mesh, Variant variant) {
    const float nan = std::nanf("");
    std::vector<SourceTriangle> triangles(mesh.triangleCount());
    for (size_t i = 0; i < triangles.size(); ++i) {
        SourceTriangle& t = triangles[i];
        std::memset(&t, 0, sizeof t);
        // Vertices are not shared: each triangle owns nine floats, three corners of three
        // coordinates. Triangle 2 starts at float 18 and its second corner at float 21.
        const float* v = &mesh.vertices[9 * i];
        for (int k = 0; k < 3; ++k) {
            t.positions[k] = {v[3 * k], v[3 * k + 1], v[3 * k + 2]};
            t.normals[k] = {0, 1, 0};
            t.uv1[k] = {v[3 * k], v[3 * k + 2]};
            // The motion is one small shift along x, the same for every corner, so the triangles
            // keep their shape between the two positions.
            t.closePositions[k] = variant == Variant::Moving ? t.positions[k] + Vec3f{0.01f, 0, 0} : Vec3f{nan, nan, nan};
            // UV2 doubles the first coordinate and UV3 triples the second, so neither set is a
            // plain copy of UV1 or of the other.
            t.uv2[k] = variant == Variant::UvSets ? Veltra::Vec2<float>{v[3 * k] * 2, v[3 * k + 2]} : Veltra::Vec2<float>{nan, nan};
            t.uv3[k] = variant == Variant::UvSets ? Veltra::Vec2<float>{v[3 * k], v[3 * k + 2] * 3} : Veltra::Vec2<float>{nan, nan};
        }
    }
    return triangles;
}

// Hands out a triangle list once, front to back. It keeps only a reference, so the list must
// outlive it, and the cursor is not rewound, so every compile needs a new object.
class VectorSource : public geometry::PrimitiveSource {
public:
    explicit VectorSource(const std::vector<SourceTriangle>& triangles) : mTriangles(triangles) {}
    // The pointer leads into the list itself, without a copy. After the last triangle this and
    // each later call return null.
    const SourceTriangle* nextTriangle() override { return mNext < mTriangles.size() ? &mTriangles[mNext++] : nullptr; }
    uint32_t triangleCountHint() override { return static_cast<uint32_t>(mTriangles.size()); }
    const geometry::SourceHair* nextHair() override { return nullptr; }
    const geometry::SourceSphere* nextSphere() override { return nullptr; }
    float scale() override { return 1.0f; }

private:
    const std::vector<SourceTriangle>& mTriangles;
    size_t mNext = 0;
};

// A mesh source without attributes whose primitives come from a triangle list of the benchmark.
class BenchMeshSource : public scenetree::SceneMeshSource {
public:
    // The id is the key under which makeBenchSource finds the triangles in benchContents, so it
    // must be registered there before a compile asks for them.
    explicit BenchMeshSource(uint32_t id) : mId(id) {}
    uint32_t id() const override { return mId; }
    const Veltra::AttributeSet* attributes() const override { return nullptr; }
    float startTime() const override { return 0; }
    float endTime() const override { return 0; }
    const Veltra::DisplacementMaterialData* slotRecords() const override { return nullptr; }
    const uint8_t* slotFlags() const override { return nullptr; }
    // The seven arrays are split by use: start positions from 0, end positions from 3, subdivided
    // end positions at 6. A kind must therefore lie in 0 to 2, or the ranges would overlap.
    scenetree::PositionArray& startPositions(scenetree::PositionKind k) override { return mPositions[int(k)]; }
    scenetree::PositionArray& endPositions(scenetree::PositionKind k) override { return mPositions[3 + int(k)]; }
    std::unique_ptr<Veltra::AttributeSet>& subdividedAttributes() override { return mSubdivided; }
    scenetree::PositionArray& subdividedEndPositions() override { return mPositions[6]; }
    // The slot lives as long as the source, so a mesh stored here by one pass is still there for
    // the next. That is why runScenePass keeps its sources across all passes.
    RefPtr<RefCounter>& compiledMesh() override { return mMesh; }

private:
    uint32_t mId;
    scenetree::PositionArray mPositions[7];
    std::unique_ptr<Veltra::AttributeSet> mSubdivided;
    RefPtr<RefCounter> mMesh;
};

// The factory function receives nothing but the mesh source, so the lists have to be reachable by
// id from one shared place. The map does not own them: its pointers lead into the local lists of
// runScenePass and hold only while that function runs.
std::map<uint32_t, const std::vector<SourceTriangle>*>& benchContents() {
    static std::map<uint32_t, const std::vector<SourceTriangle>*> contents;
    return contents;
}

// Each call starts a new cursor at the first triangle. An id that was not registered makes at()
// throw std::out_of_range.
std::unique_ptr<geometry::PrimitiveSource> makeBenchSource(scenetree::SceneMeshSource& source) {
    return std::make_unique<VectorSource>(*benchContents().at(source.id()));
}

#ifdef VELTRA_HAVE_EMBREE
// Builds device, scene and geometry itself and times only the scene commit. A result of 0 means
// that no device could be made, and the caller then prints no ratio.
double embreeRate(const benchscenes::Mesh& mesh, int threads, int runs) {
    const std::string config = "threads=" + std::to_string(threads);
    RTCDevice device = rtcNewDevice(config.c_str());
    if (!device) return 0;
    const size_t n = mesh.triangleCount();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // A new scene for every run makes each commit a full build instead of an update of an
        // earlier one.
        RTCScene scene = rtcNewScene(device);
        rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_HIGH);
        auto* vertices = static_cast<float*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * n));
        // The buffer has room for 3n vertices of three floats, so the mesh must hold exactly nine
        // floats per triangle for this copy to fill it.
        std::memcpy(vertices, mesh.vertices.data(), mesh.vertices.size() * sizeof(float));
        auto* indices = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));
        // With unshared vertices the index list is simply 0, 1, 2 and so on.
        for (size_t i = 0; i < 3 * n; ++i) indices[i] = static_cast<unsigned>(i);
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
        // The attached scene holds its own reference, so the geometry lives on until the scene is
        // released.
        rtcReleaseGeometry(geometry);
        const auto start = Clock::now();
        rtcCommitScene(scene);
        times.push_back(seconds(start));
        rtcReleaseScene(scene);
    }
    rtcReleaseDevice(device);
    // Millions of triangles per second: 1,000,000 triangles with a median of 0.5 s give 2.0.
    return static_cast<double>(n) / median(times) / 1e6;
}
#endif

void runMeshCompilation(const benchscenes::Mesh& mesh, int threads, int runs) {
    std::printf("mesh compilation, %s, %zu triangles:\n", mesh.name.c_str(), mesh.triangleCount());
#ifdef VELTRA_HAVE_EMBREE
    const double embree = embreeRate(mesh, threads, runs);
    std::printf("  Embree rtcCommitScene HIGH: %.2f Mtri/s\n", embree);
#else
    // Zero switches off the ratio in the result lines below.
    const double embree = 0;
    (void)threads;
    std::printf("  Embree 3 not available: peer figure skipped\n");
#endif
    const struct {
        const char* name;
        Variant variant;
    } variants[] = {{"static", Variant::Static}, {"moving", Variant::Moving}, {"UV2/UV3", Variant::UvSets}};
    for (const auto& v : variants) {
        // The records are made before the clock starts, so the figure covers the compile alone.
        const std::vector<SourceTriangle> triangles = makeTriangles(mesh, v.variant);
        std::vector<double> times;
        // One mesh object serves all runs of a variant, so runs after the first compile into an
        // object that already holds a result.
        RefPtr<geometry::TriangleMesh> compiled = makeRef<geometry::TriangleMesh>();
        for (int run = 0; run < runs; ++run) {
            // A source that has been read to its end would deliver no triangles, hence a new one
            // per run.
            VectorSource source(triangles);
            const auto start = Clock::now();
            if (!compiled->compilePrimitives(source, nullptr, nullptr)) std::printf("  compile failed\n");
            times.push_back(seconds(start));
        }
        const double rate = static_cast<double>(triangles.size()) / median(times) / 1e6;
        std::printf("  ours %-8s %.2f Mtri/s (%.3f s)", v.name, rate, median(times));
        if (embree > 0) std::printf(", ours / Embree HIGH = %.2f", rate / embree);
        std::printf("\n");
    }
}

void runScenePass(int meshCount, int runs) {
    const benchscenes::Mesh field = benchscenes::makeHeightField();
    // Sized once up front: benchContents keeps the addresses of the elements, which would dangle
    // if the outer vector grew later.
    std::vector<std::vector<SourceTriangle>> lists(meshCount);
    std::vector<RefPtr<BenchMeshSource>> sources;
    for (int m = 0; m < meshCount; ++m) {
        lists[m] = makeTriangles(field, Variant::Static);
        // Each mesh is raised by its own small amount, mesh 3 by 0.003, so that no two have the
        // same contents.
        for (SourceTriangle& t : lists[m])
            for (Vec3f& p : t.positions) p.y += 0.001f * float(m);
        benchContents()[uint32_t(m + 1)] = &lists[m];
        sources.push_back(makeRef<BenchMeshSource>(uint32_t(m + 1)));
    }
    // The previous factory is remembered because the setting outlives this function and must be
    // put back at its end.
    const geometry::PrimitiveSourceFactory previous = geometry::setPrimitiveSourceFactory(&makeBenchSource);
    std::vector<RefPtr<scenetree::SceneGraphNode>> leaves;
    // The leaves are made once and shared by every root, so successive scenes refer to the same
    // mesh sources.
    for (const auto& source : sources) leaves.push_back(makeRef<scenetree::MeshSceneGraphNode>(source, 0, 0));
    // Makes a new group and new transforms over the shared leaves. Meshes stand 3 units apart in x
    // and only mesh 0 takes the extra offset: with moved = 1, mesh 0 is at 1 and mesh 2 still at
    // 6.
    auto buildRoot = [&](float moved) {
        auto root = makeRef<scenetree::GroupSceneGraphNode>();
        for (int m = 0; m < meshCount; ++m) {
            scenetree::Matrix34 t = scenetree::Matrix34::identity();
            t.m[0][3] = 3.0f * float(m) + (m == 0 ? moved : 0.0f);
            root->addChild(makeRef<scenetree::TransformSceneGraphNode>(t, true, leaves[m]));
        }
        return root;
    };
    const bool cancel = false;
    {
        // This clock also covers building the scene and the compiler object, unlike the clock of
        // the repeated passes.
        const auto start = Clock::now();
        geometry::GeometryCompiler first(buildRoot(0), 1, 1);
        geometry::compileSceneGeometry(first, &cancel, nullptr);
        std::printf("scene of %d meshes (%.1f M triangles): first pass with mesh compiles %.2f s\n", meshCount,
                    double(meshCount) * double(field.triangleCount()) / 1e6, seconds(start));
    }
    std::vector<double> passTimes, copyTimes, freshCopyTimes;
    size_t mergedBytes = 0;
    for (int run = 0; run < runs; ++run) {
        // The offset grows by 0.5 per run, starting at 0.5, so every pass sees a position
        // different from the one before. The last argument goes on from the 1 of the first pass:
        // 2, 3, 4.
        geometry::GeometryCompiler pass(buildRoot(0.5f * float(run + 1)), 1, uint64_t(run + 2));
        const auto start = Clock::now();
        geometry::compileSceneGeometry(pass, &cancel, nullptr);
        passTimes.push_back(seconds(start));
        // Storing the tables happens after the clock was read and serves only to learn their
        // sizes.
        GeometryData out;
        geometry::storeCompiledGeometry(pass, out);
        mergedBytes = out.primitives.table->size() * sizeof(Veltra::Vec4<float>) +
                      out.extraData.table->size() * sizeof(Veltra::Vec2<float>) +
                      out.hierarchyNodes.table->size() * sizeof(devicedata::BxhNode3) +
                      out.hierarchyIds.table->size() * sizeof(uint32_t);
        // Two floors: a copy into memory already touched, and one into newly allocated memory, as a pass
        // must make (its tables are new arrays, so it pays the page faults too).
        std::vector<unsigned char> sourceBytes(mergedBytes, 1), touched(mergedBytes);
        auto copyStart = Clock::now();
        std::memcpy(touched.data(), sourceBytes.data(), mergedBytes);
        copyTimes.push_back(seconds(copyStart));
        copyStart = Clock::now();
        // The allocation belongs to the timed part. A plain new leaves the bytes unwritten, so the
        // copy is the first to touch them; std::make_unique would zero them first and add a second
        // write.
        std::unique_ptr<unsigned char[]> target(new unsigned char[mergedBytes]);
        std::memcpy(target.get(), sourceBytes.data(), mergedBytes);
        freshCopyTimes.push_back(seconds(copyStart));
        // Reading a byte back checks the copy and gives its result a use, so the compiler has no
        // ground to drop it.
        if (touched[mergedBytes / 3] != 1) std::printf("copy check failed\n");
        if (target[mergedBytes / 2] != 1) std::printf("copy check failed\n");
    }
    // Must come before the lists go out of scope, since makeBenchSource would otherwise still be
    // asked for triangles that no longer exist.
    geometry::setPrimitiveSourceFactory(previous);
    const double pass = median(passTimes), floor = median(copyTimes), freshFloor = median(freshCopyTimes);
    std::printf("  pass after one instance moved: %.3f s (no mesh recompiled)\n", pass);
    std::printf("  memcpy of the %.0f MB merged tables: %.3f s into touched memory (pass / floor = %.2f), %.3f s into "
                "new memory (pass / floor = %.2f)\n",
                double(mergedBytes) / 1e6, floor, pass / floor, freshFloor, pass / freshFloor);
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 8, runs = 3, meshes = 10;
    // Arguments are read as pairs of flag and number. An unknown flag is passed over with its
    // value, and a last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        // Text that is no number reads as 0 and is raised to 1, which also keeps the list of times
        // from being empty.
        if (flag == "--threads") threads = std::max(1, value);
        if (flag == "--runs") runs = std::max(1, value);
        if (flag == "--meshes") meshes = std::max(1, value);
    }
    // The limit holds only while this object lives, so it stays in main's scope around both parts.
    tbb::global_control control(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    std::printf("mesh compilation benchmark: %d threads, median of %d runs\n", threads, runs);
    runMeshCompilation(benchscenes::makeHeightField(), threads, runs);
    runScenePass(meshes, runs);
    return 0;
}
