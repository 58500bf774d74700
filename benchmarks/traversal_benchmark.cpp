// Traversal benchmark: single-ray closest hits through our traversal of the spatial-split hierarchy (the
// kernels' entry point, intersectScene over kind-0 triangle records, with the eight-way layout derived from it
// as the kernels derive it) against Embree 3's rtcIntersect1 on the same triangles, and any hits (occludedScene
// against rtcOccluded1) on the same rays, for 1024 x 1024 pinhole primary rays and 1,048,576 cosine-weighted
// bounce rays, on the Cornell box, the bumpy cube-sphere and the height field, on 1 and 8 threads. Threads pull
// chunks of 256 rays from an atomic counter with denormals flushed. Prints Mrays/s of both, their ratio and how
// many rays agree (closest hits: same triangle and t within 1e-4 relative; any hits: the same answer), and once per
// ray set how many closest hits of the eight-way walk are the two-way walk's to the bit (triangle, t, u, v), with a
// digest of those hits that tells whether another build of the traversal finds the same ones. Then the two
// kinds no peer has in this form, compiled by the mesh compiler and walked the same way: a plane of displaced
// triangles over a sine height map and a ball of hair strands, closest and any hits of primary rays (Mrays/s).
//   traversal_benchmark [--runs N] [--size N] [--cornell path/to/cornell_box.obj] [--two-way 1]
//                       [--scene TEXT] [--row TEXT] [--threads N]
// --two-way 1 walks the two-way hierarchy as uploaded instead of the derived layout. --scene runs only the scenes
// whose name contains TEXT ("cube", "height", "Cornell", "hair"), --row only the rows whose "kind set" name
// contains TEXT ("closest bounce", "any hit", "primary"), --threads only the rows of that thread count (1 or 8).
// VELTRA_TRAVERSAL_ISA=sse4 or avx2 caps the traversal's instruction-set build (the first line names it).
#include <pmmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BenchmarkScenes.h"
#include "files/ObjReader.h"
#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/DisplacementTextureTable.h"
#include "geometry/PrimitiveSource.h"
#include "geometry/TriangleMesh.h"
#include "foundation/ImageType.h"
#include "render/MaterialGeometryRecord.h"
#include "geometry/traversal/SceneTraversal.h"
#include "geometry/traversal/WideHierarchy.h"

#ifdef VELTRA_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

#ifndef VELTRA_SAMPLES_FOLDER
// Used when the build defines no folder. It must stay a string literal, because the default
// Cornell path is formed by joining it to the literal that follows; a plain "samples" resolves
// against the working directory.
#define VELTRA_SAMPLES_FOLDER "samples"
#endif

namespace {

// The unit of work a thread claims at once. It is also the step of the shared counter in
// traceOnce, so claimed ranges start at multiples of 256 and cannot overlap.
constexpr size_t kChunk = 256;
constexpr size_t kBounceRays = 1048576;
// A static triangle record is seven float4 in "tri_primitive_tex".
constexpr size_t kRecordFloats = 28;

// Settings parsed in main, which keeps runs at 1 or more and size at 16 or more. median depends on
// the first bound, since it needs at least one measurement.
struct Options {
    int runs = 3;
    int size = 1024;
    std::string cornell = VELTRA_SAMPLES_FOLDER "/cornell_box/cornell_box.obj";
    bool twoWay = false;
    std::string scene;
    std::string row;
    int threads = 0;  // 0: both 1 and 8
};

// Plain case-sensitive substring test; an empty filter matches every name, so an option left out
// restricts nothing.
bool wanted(const std::string& name, const std::string& filter) {
    return filter.empty() || name.find(filter) != std::string::npos;
}

// The common result of the tracers. A triangle of -1 is a miss. Any-hit queries use the same type
// with 1 for blocked, -1 for clear and t at 0, so agreement can compare both kinds of query.
struct TraceResult {
    int32_t triangle = -1;
    float t = 0.0f;
    float u = 0.0f, v = 0.0f;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes a copy because sorting reorders it. The list must not be empty. An even count gives the
// upper of the two middle values: for four runs, index 2 is the third smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Both rates stay 0 for a tracer that was not run; see traceRates.
struct Rate {
    double wall = 0.0;  // rays per second
    double cpu = 0.0;   // rays per second of the threads' own processor time (less sensitive to a loaded machine)
};

// The clock counts the calling thread alone, so each worker has to read it for itself, at the
// start and end of its own work.
double threadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One run of threads pulling chunks from an atomic counter; results kept per ray. Gives wall and thread
// processor seconds.
template <typename TraceOne>
std::pair<double, double> traceOnce(const std::vector<traversal::Ray>& rays, int threads,
                                    std::vector<TraceResult>& results, TraceOne&& traceOne) {
    // Sized and reset to misses before any worker starts. Workers then write only the elements of
    // their own chunks, so the vector needs no lock and must not be resized while they run.
    results.assign(rays.size(), {});
    std::atomic<size_t> next{0};
    std::atomic<int64_t> cpuNanoseconds{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // Both modes live in the thread's own control register, so they are set inside the
            // worker; setting them once in the calling thread would not be a dependable way to
            // reach the workers.
            _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
            _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
            const double cpuStart = threadSeconds();
            for (;;) {
                // Hands out disjoint ranges without a lock. With 1000 rays the starts are 0, 256,
                // 512 and 768, the last range is cut to 768..999, and a later claim of 1024 or
                // more ends the worker. The counter therefore runs past the ray count by up to one
                // chunk per thread.
                const size_t first = next.fetch_add(kChunk);
                if (first >= rays.size()) break;
                const size_t end = std::min(rays.size(), first + kChunk);
                for (size_t r = first; r < end; ++r) results[r] = traceOne(rays[r]);
            }
            // Summed as whole nanoseconds so that the workers can add to one atomic integer. The
            // total is over all threads, not an average.
            cpuNanoseconds += static_cast<int64_t>((threadSeconds() - cpuStart) * 1e9);
        });
    // The join must come before the totals are read: it makes the results visible here, and the
    // workers hold references to this function's locals.
    for (auto& w : workers) w.join();
    // Wall time includes starting and joining the threads, while the processor time covers just
    // the loops inside them.
    return {seconds(start), static_cast<double>(cpuNanoseconds.load()) * 1e-9};
}

// Two tracers over the same rays, their runs alternating so that a change of the machine's load touches both;
// medians of the runs.
template <typename TraceA, typename TraceB>
std::pair<Rate, Rate> traceRates(const std::vector<traversal::Ray>& rays, int threads, int runs,
                                 std::vector<TraceResult>& resultsA, std::vector<TraceResult>& resultsB, TraceA&& a,
                                 TraceB* b) {
    std::vector<double> wallA, cpuA, wallB, cpuB;
    // Each run overwrites the result vectors, so the caller sees the hits of the last run; the
    // timings of all runs are kept for the medians.
    for (int run = 0; run < runs; ++run) {
        const auto [wa, ca] = traceOnce(rays, threads, resultsA, a);
        wallA.push_back(wa);
        cpuA.push_back(ca);
        if (b) {
            const auto [wb, cb] = traceOnce(rays, threads, resultsB, *b);
            wallB.push_back(wb);
            cpuB.push_back(cb);
        }
    }
    // Rays divided by median seconds: 1,048,576 rays in 0.05 s are about 21 Mrays/s. Since
    // processor time is summed over the workers, eight busy threads give a cpu rate near one
    // eighth of the wall rate.
    const double n = static_cast<double>(rays.size());
    Rate rateA{n / median(wallA), n / median(cpuA)};
    Rate rateB;
    // Without a second tracer its timing lists are empty and median must not be called on them, so
    // rateB keeps its zeros.
    if (b) rateB = {n / median(wallB), n / median(cpuB)};
    return {rateA, rateB};
}

// The OBJ through our reader, polygons split into fans.
benchscenes::Mesh loadObjMesh(const std::string& path) {
    // The mesh is named before anything can fail. A file that cannot be opened or parsed returns
    // with no vertices, which runScene reports as a skipped scene.
    benchscenes::Mesh mesh{"Cornell box", {}};
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return mesh;
    ObjReadState state;
    const std::string folderPath = path.substr(0, path.find_last_of('/'));
    FileName folder;
    folder.set(folderPath.c_str());
    if (parseObjFile(state, in, folder, nullptr, nullptr) != kObjParseDone) return mesh;
    // Start of the current polygon in polyVertexIndices, where the corners of all polygons lie one
    // after another.
    size_t corner = 0;
    for (const int32_t count : state.verticesPerPoly) {
        // A quad gives the triangles (0, 1, 2) and (0, 2, 3). A polygon of fewer than three
        // corners gives none, yet corner still moves past it below, so the polygons after it stay
        // in step.
        for (int32_t k = 1; k + 1 < count; ++k)
            for (const int32_t c : {0, k, k + 1}) {
                const auto& v = state.vertices[state.polyVertexIndices[corner + static_cast<size_t>(c)]];
                mesh.vertices.insert(mesh.vertices.end(), {v.x, v.y, v.z});
            }
        corner += static_cast<size_t>(count);
    }
    return mesh;
}

// Storage aligned as the driver's device memory is (256 bytes), so that each 64-byte node is one cache line.
template <typename T>
struct DeviceArray {
    T* data = nullptr;
    explicit DeviceArray(const std::vector<T>& values) {
        // The extra byte keeps the request above zero for an empty list. Elements are copied as
        // raw bytes and no constructors or destructors run, so T has to be trivially copyable.
        data = static_cast<T*>(::operator new(values.size() * sizeof(T) + 1, std::align_val_t{256}));
        std::memcpy(static_cast<void*>(data), values.data(), values.size() * sizeof(T));
    }
    // Memory from the aligned operator new must be released by the delete that takes the same
    // alignment.
    ~DeviceArray() { ::operator delete(data, std::align_val_t{256}); }
    // The struct owns its block, so a copy would free it twice.
    DeviceArray(const DeviceArray&) = delete;
    DeviceArray& operator=(const DeviceArray&) = delete;
};

// Our side: the spatial-split hierarchy over the triangles and their kind-0 records, as the geometry compiler
// uploads them for a single mesh.
struct OurScene {
    std::vector<devicedata::BxhNode3> nodes;
    std::vector<uint32_t> ids;
    std::vector<float> records;
    std::unique_ptr<DeviceArray<devicedata::BxhNode3>> deviceNodes;
    std::unique_ptr<DeviceArray<uint32_t>> deviceIds;
    std::unique_ptr<DeviceArray<float>> deviceRecords;
    std::shared_ptr<const traversal::WideHierarchy> wide;
    double wideBuildSeconds = 0.0;
    // Gives raw pointers into this scene's arrays, valid as long as the scene lives. A null wide
    // selects the two-way walk. The constructor itself calls this while wide is still null, to
    // describe the hierarchy that the eight-way layout is built from.
    traversal::SceneTables tables() const {
        return {deviceNodes->data, deviceIds->data, deviceRecords->data, nullptr, wide.get()};
    }

    OurScene(const benchscenes::Mesh& mesh, bool twoWay) {
        const size_t n = mesh.triangleCount();
        std::vector<geometry::CompiledTriangle> triangles;
        triangles.reserve(n);
        // Zero-filled first, since the loop writes just nine of the 28 floats of a record:
        // components 0 to 2 of its first three float4. The rest stay 0.
        records.assign(n * kRecordFloats, 0.0f);
        const float* v = mesh.vertices.data();
        for (size_t i = 0; i < n; ++i, v += 9) {
            // The id is the record's offset in float4, shifted left by three, with the low three
            // bits left at kind 0. A record is 7 float4, so triangle 5 starts at 35 and gets the
            // id 280. traceTables undoes this, so the two must change together.
            triangles.emplace_back(static_cast<uint32_t>(8 * kRecordFloats / 4 * i), geometry::Vec3f{v[0], v[1], v[2]},
                                   geometry::Vec3f{v[3], v[4], v[5]}, geometry::Vec3f{v[6], v[7], v[8]});
            float* r = &records[i * kRecordFloats];
            // The record stores the first vertex and then the two edges leaving it, not the other
            // two vertices.
            for (int k = 0; k < 3; ++k) {
                r[k] = v[k];
                r[4 + k] = v[3 + k] - v[k];
                r[8 + k] = v[6 + k] - v[k];
            }
        }
        std::vector<const geometry::CompiledPrimitive<3u>*> list;
        list.reserve(n);
        // The list points into triangles, so it is filled after that vector is complete, and
        // triangles must not grow again before the build below has finished.
        for (const auto& t : triangles) list.push_back(&t);
        geometry::Bxh<3u> bxh;
        bxh.buildSpatial(list);
        nodes = bxh.nodes;
        // A spatial split can place one triangle in several leaves, so this list may be longer
        // than the triangle count; sizes have to come from ids, not from n.
        ids.assign(bxh.leafIds.begin(), bxh.leafIds.end());
        deviceNodes = std::make_unique<DeviceArray<devicedata::BxhNode3>>(nodes);
        deviceIds = std::make_unique<DeviceArray<uint32_t>>(ids);
        deviceRecords = std::make_unique<DeviceArray<float>>(records);
        // Returning here leaves wide null, which runScene also reads as the sign to report a
        // two-way hierarchy and to skip the comparison of the two walks.
        if (twoWay) return;
        const auto start = std::chrono::steady_clock::now();
        // The record size is passed in float4, hence the division by 4, in the same unit as the
        // offsets held in the ids.
        wide = traversal::buildWideHierarchy(tables(), {nodes.size(), ids.size(), records.size() / 4});
        wideBuildSeconds = seconds(start);
    }

    TraceResult trace(const traversal::Ray& ray) const { return traceTables(tables(), ray); }
    // The same ray through the two-way hierarchy the eight-way layout is derived from.
    TraceResult traceTwoWay(const traversal::Ray& ray) const {
        // A copy of a few pointers; clearing wide in it changes the walk for this call alone and
        // leaves the shared scene untouched, so threads can use both walks at once.
        traversal::SceneTables twoWay = tables();
        twoWay.wide = nullptr;
        return traceTables(twoWay, ray);
    }
    static TraceResult traceTables(const traversal::SceneTables& tables, const traversal::Ray& ray) {
        traversal::SceneHit hit;
        if (!traversal::intersectScene(tables, ray, 0.0f, hit)) return {};
        // Drops the three kind bits, then divides by the 7 float4 of a record: 280 >> 3 is 35, and
        // 35 / 7 is triangle 5. The result is the mesh's own triangle index, comparable with
        // Embree's primID.
        return {static_cast<int32_t>((hit.primitive >> 3) / (kRecordFloats / 4)), hit.t, hit.u, hit.v};
    }
    TraceResult occluded(const traversal::Ray& ray) const {
        return {traversal::occludedScene(tables(), ray, 0.0f) ? 1 : -1, 0.0f};
    }
};

#ifdef VELTRA_HAVE_EMBREE
// The peer's scene over the same triangles in the same order. A null scene means that no device
// could be made; runScene has to test for that before tracing, since the trace methods do not.
struct EmbreeScene {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;

    explicit EmbreeScene(const benchscenes::Mesh& mesh) {
        // The thread count is for Embree's own building work. Queries run on the thread that calls
        // them, so the benchmark's thread count still governs tracing.
        device = rtcNewDevice("threads=8");
        if (!device) return;
        const size_t n = mesh.triangleCount();
        scene = rtcNewScene(device);
        rtcSetSceneFlags(scene, RTC_SCENE_FLAG_NONE);
        // High quality lets Embree use spatial splits as well, so hierarchies of a similar kind
        // are compared.
        rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_HIGH);
        RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_HIGH);
        // Embree allocates and owns this buffer, including the padding it needs after the last
        // vertex. There are three separate vertices per triangle, none shared.
        auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0,
                                                                     RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * n));
        std::memcpy(vertices, mesh.vertices.data(), mesh.vertices.size() * sizeof(float));
        auto* indices = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));
        // The identity mapping keeps primitive i equal to mesh triangle i, which agreement relies
        // on when it compares primID with our index.
        for (size_t i = 0; i < 3 * n; ++i) indices[i] = static_cast<unsigned>(i);
        // The geometry is committed before the scene that uses it. Attaching gives the scene its
        // own reference, so ours can be released before the scene is committed.
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(scene);
    }
    ~EmbreeScene() {
        if (scene) rtcReleaseScene(scene);
        if (device) rtcReleaseDevice(device);
    }

    TraceResult trace(const traversal::Ray& ray) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rayHit;
        rayHit.ray.org_x = ray.origin[0];
        rayHit.ray.org_y = ray.origin[1];
        rayHit.ray.org_z = ray.origin[2];
        rayHit.ray.dir_x = ray.direction[0];
        rayHit.ray.dir_y = ray.direction[1];
        rayHit.ray.dir_z = ray.direction[2];
        rayHit.ray.tnear = ray.tMin;
        rayHit.ray.tfar = ray.tMax;
        rayHit.ray.time = 0.0f;
        // All bits set, so that no geometry is masked out.
        rayHit.ray.mask = 0xFFFFFFFFu;
        rayHit.ray.id = 0;
        rayHit.ray.flags = 0;
        // Must be set before the call: Embree leaves geomID alone on a miss, and the test below
        // tells a miss by finding this value unchanged.
        rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &rayHit);
        if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return {};
        // On a hit Embree has shortened tfar to the hit distance. The barycentrics are left at 0,
        // as agreement does not look at them.
        return {static_cast<int32_t>(rayHit.hit.primID), rayHit.ray.tfar};
    }
    TraceResult occluded(const traversal::Ray& ray) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay r;
        r.org_x = ray.origin[0];
        r.org_y = ray.origin[1];
        r.org_z = ray.origin[2];
        r.dir_x = ray.direction[0];
        r.dir_y = ray.direction[1];
        r.dir_z = ray.direction[2];
        r.tnear = ray.tMin;
        r.tfar = ray.tMax;
        r.time = 0.0f;
        r.mask = 0xFFFFFFFFu;
        r.id = 0;
        r.flags = 0;
        rtcOccluded1(scene, &context, &r);
        // A hit sets tfar to -inf.
        return {r.tfar < 0.0f ? 1 : -1, 0.0f};
    }
};

// Share of rays on which both agree: both miss, or the same triangle at t within 1e-4 relative.
double agreement(const std::vector<TraceResult>& a, const std::vector<TraceResult>& b) {
    size_t same = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only the index counts here: two hits at the same distance on different triangles, as can
        // happen on a shared edge, are a disagreement.
        if (a[i].triangle != b[i].triangle) continue;
        // The tolerance scales with the larger distance: 1000 and 1000.05 agree, as 0.05 is below
        // about 0.1. The comparison includes equality because blocked any-hit results carry t = 0
        // on both sides, which makes the tolerance 0 too.
        if (a[i].triangle < 0 || std::fabs(a[i].t - b[i].t) <= 1e-4f * std::max(std::fabs(a[i].t), std::fabs(b[i].t)))
            ++same;
    }
    return a.empty() ? 100.0 : 100.0 * static_cast<double>(same) / static_cast<double>(a.size());
}
#endif

// Rays whose closest hits are the same to the bit (both miss, or the same triangle with the same t, u and v).
size_t identicalHits(const std::vector<TraceResult>& a, const std::vector<TraceResult>& b) {
    // Bytes are compared instead of values, so 0.0 and -0.0 differ while two NaNs with the same
    // bits match. The t, u and v of misses are ignored.
    size_t same = 0;
    for (size_t i = 0; i < a.size(); ++i)
        same += a[i].triangle == b[i].triangle &&
                (a[i].triangle < 0 || (std::memcmp(&a[i].t, &b[i].t, sizeof(float)) == 0 &&
                                       std::memcmp(&a[i].u, &b[i].u, sizeof(float)) == 0 &&
                                       std::memcmp(&a[i].v, &b[i].v, sizeof(float)) == 0));
    return same;
}

// FNV-1a over the triangles and the bits of t, u and v of the hits (misses count as triangle -1 alone).
uint64_t hitDigest(const std::vector<TraceResult>& hits) {
    // The digest depends on the order of the hits, so it is comparable only between runs over the
    // same rays in the same order. The multiplication wraps at 64 bits by design of the hash.
    uint64_t digest = 14695981039346656037ull;
    const auto add = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) digest = (digest ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    for (const TraceResult& hit : hits) {
        add(&hit.triangle, sizeof hit.triangle);
        if (hit.triangle < 0) continue;
        for (const float* value : {&hit.t, &hit.u, &hit.v}) add(value, sizeof(float));
    }
    return digest;
}

// Builds our hierarchy, derives both ray sets, optionally checks one walk against the other, then
// times each chosen row. Building and ray generation stay outside the timed runs.
void runScene(const benchscenes::Mesh& mesh, const benchscenes::Camera& camera, const Options& options) {
    if (!wanted(mesh.name, options.scene)) return;
    if (mesh.triangleCount() == 0) {
        std::printf("%s: no triangles (could not read the scene), skipped\n", mesh.name.c_str());
        return;
    }
    const OurScene ours(mesh, options.twoWay);
    if (ours.wide)
        std::printf("%s: %zu triangles, eight-way layout built in %.1f ms (%.1f MB)\n", mesh.name.c_str(),
                    mesh.triangleCount(), ours.wideBuildSeconds * 1e3,
                    static_cast<double>(traversal::wideHierarchyBytes(*ours.wide)) / 1e6);
    else
        std::printf("%s: %zu triangles, two-way hierarchy\n", mesh.name.c_str(), mesh.triangleCount());
    const auto primary = benchscenes::primaryRays(camera, options.size, options.size);
    // Relative to the scene, so that one factor serves meshes of any extent: a scale of 500 gives
    // 0.05.
    const float offset = 1e-4f * benchscenes::sceneScale(mesh);
    // Our own tracer finds the surfaces from which the bounce rays start. Both sides then trace
    // these same rays, so neither gets a set of its own.
    const auto bounceHits = benchscenes::bounceRays(
        mesh, primary,
        [&](const traversal::Ray& ray, traversal::Hit& hit) {
            const TraceResult result = ours.trace(ray);
            // The triangle is passed as its index times eight, unlike the ids in OurScene, which
            // step by 56 per triangle. On a miss the -8 stored here goes with a false return.
            hit = {result.t, 8 * result.triangle, 0.0f, 0.0f};
            return result.triangle >= 0;
        },
        12345u, offset);
    const auto bounce = benchscenes::refillCyclically(bounceHits, kBounceRays);
#ifdef VELTRA_HAVE_EMBREE
    const EmbreeScene embree(mesh);
    if (!embree.scene) std::printf("  Embree: no device\n");
#endif
    struct RaySet {
        const char* name;
        const std::vector<traversal::Ray>* rays;
    };
    // An untimed check on eight threads whatever --threads says. The row filter is matched against
    // the bare word "closest", so a filter such as "closest bounce" or "primary" leaves this check
    // out.
    if (ours.wide && wanted("closest", options.row))
        for (const RaySet& set : {RaySet{"primary", &primary}, RaySet{"bounce", &bounce}}) {
            std::vector<TraceResult> wideHits, twoWayHits;
            traceOnce(*set.rays, 8, wideHits, [&](const traversal::Ray& ray) { return ours.trace(ray); });
            traceOnce(*set.rays, 8, twoWayHits, [&](const traversal::Ray& ray) { return ours.traceTwoWay(ray); });
            std::printf("  closest %-7s hits of the eight-way walk identical to the two-way walk's: %zu of %zu (digest %016llx)\n",
                        set.name, identicalHits(wideHits, twoWayHits), set.rays->size(),
                        static_cast<unsigned long long>(hitDigest(wideHits)));
        }
    for (const bool anyHit : {false, true}) {
        for (const RaySet& set : {RaySet{"primary", &primary}, RaySet{"bounce", &bounce}}) {
            for (const int threads : {1, 8}) {
                const char* kind = anyHit ? "any hit" : "closest";
                // The filter sees names such as "any hit bounce": "primary" keeps both kinds of
                // query, and "any hit" keeps both ray sets.
                if (!wanted(std::string(kind) + " " + set.name, options.row)) continue;
                // Only 1 and 8 are tried, so any other non-zero value leaves no timed rows.
                if (options.threads != 0 && threads != options.threads) continue;
                std::vector<TraceResult> ourResults, embreeResults;
                const auto ourTrace = [&](const traversal::Ray& ray) {
                    return anyHit ? ours.occluded(ray) : ours.trace(ray);
                };
#ifdef VELTRA_HAVE_EMBREE
                const auto embreeTrace = [&](const traversal::Ray& ray) {
                    return anyHit ? embree.occluded(ray) : embree.trace(ray);
                };
                // A null tracer pointer makes traceRates time our side alone; the branch below is
                // then not taken and control falls through to the line that reports Embree as
                // skipped.
                const auto [ourRate, embreeRate] =
                    traceRates(*set.rays, threads, options.runs, ourResults, embreeResults, ourTrace,
                               embree.scene ? &embreeTrace : nullptr);
                if (embree.scene) {
                    std::printf("  %-7s %-7s %zu rays, %d thread%s: ours %.2f Mrays/s, Embree %.2f Mrays/s, ratio %.2f "
                                "(per CPU second %.2f / %.2f, ratio %.2f), agreement %.4f %%\n",
                                kind, set.name, set.rays->size(), threads, threads == 1 ? " " : "s", ourRate.wall / 1e6,
                                embreeRate.wall / 1e6, ourRate.wall / embreeRate.wall, ourRate.cpu / 1e6,
                                embreeRate.cpu / 1e6, ourRate.cpu / embreeRate.cpu, agreement(ourResults, embreeResults));
                    continue;
                }
#else
                // The null pointer needs a concrete type for the template to deduce its second
                // tracer, so it borrows the type of ourTrace. Nothing is called through it.
                const auto [ourRate, unused] = traceRates(*set.rays, threads, options.runs, ourResults, embreeResults,
                                                          ourTrace, static_cast<decltype(ourTrace)*>(nullptr));
                (void)unused;
#endif
                std::printf("  %-7s %-7s %zu rays, %d thread%s: ours %.2f Mrays/s (per CPU second %.2f), Embree skipped\n",
                            kind, set.name, set.rays->size(), threads, threads == 1 ? " " : "s", ourRate.wall / 1e6,
                            ourRate.cpu / 1e6);
            }
        }
    }
}

// ---- displaced triangles and hair ----------------------------------------------------------------------

// Triangles and strands handed to the mesh compiler as a source would.
class ListSource : public geometry::PrimitiveSource {
public:
    // The source hands out pointers into these vectors, so they must be filled before compiling
    // starts and not be changed while those pointers are in use.
    std::vector<geometry::SourceTriangle> triangles;
    std::vector<geometry::SourceHair> hairs;
    const geometry::SourceTriangle* nextTriangle() override { return next(triangles, triangle_); }
    uint32_t triangleCountHint() override { return static_cast<uint32_t>(triangles.size()); }
    const geometry::SourceHair* nextHair() override { return next(hairs, hair_); }
    uint32_t hairCountHint() override { return static_cast<uint32_t>(hairs.size()); }
    const geometry::SourceSphere* nextSphere() override { return nullptr; }
    float scale() override { return 1.0f; }

private:
    template <typename T>
    static const T* next(const std::vector<T>& list, size_t& cursor) {
        // The cursor moves one element per call and null marks the end. Nothing rewinds it, so a
        // source can be read through once.
        return cursor < list.size() ? &list[cursor++] : nullptr;
    }
    size_t triangle_ = 0, hair_ = 0;
};

// A compiled mesh walked as the single-mesh scene it uploads, with its derived layout.
struct CompiledMeshScene {
    // Keeps together what the walk's tables point to; the struct has to outlive any tables taken
    // from it.
    geometry::DisplacementTextureTable displacement;
    RefPtr<geometry::TriangleMesh> mesh = makeRef<geometry::TriangleMesh>();
    std::shared_ptr<const traversal::WideHierarchy> wide;
    double compileSeconds = 0.0, wideBuildSeconds = 0.0;

    bool compile(ListSource& source, const std::vector<Veltra::DisplacementMaterialData>& maps, bool twoWay) {
        // The displacement table is filled first because the mesh compiler is given it on the next
        // step.
        displacement.update(maps, 1, nullptr);
        auto start = std::chrono::steady_clock::now();
        if (!mesh->compilePrimitives(source, nullptr, &displacement)) return false;
        compileSeconds = seconds(start);
        if (twoWay) return true;
        start = std::chrono::steady_clock::now();
        // Here primitives already counts whole float4, so there is no division by 4 as in
        // OurScene. tables() is called while wide is still null, as the layout is derived from the
        // two-way arrays.
        wide = traversal::buildWideHierarchy(tables(), {mesh->hierarchyNodes.size(), mesh->leafIds.size(),
                                                        mesh->primitives.size()});
        wideBuildSeconds = seconds(start);
        return wide != nullptr;
    }
    traversal::SceneTables tables() const {
        traversal::SceneTables t{mesh->hierarchyNodes.shared()->data(), mesh->leafIds.shared()->data(),
                                 &mesh->primitives.shared()->data()->x, nullptr, wide.get()};
        // The displacement arrays may be absent; the pointer and count then keep their defaults.
        if (const auto values = displacement.displacementData.shared()) {
            t.displacement = values->data();
            t.displacementCount = values->size();
        }
        if (const auto index = displacement.displacementIndex.shared()) {
            t.displacementIndex = index->data();
            t.displacementIndexCount = index->size();
        }
        return t;
    }
};

// 64 x 64 quads over [0, 8]^2 (z = 0, normals +z) displaced by up to 0.4 along +z by a 512 x 512 map of
// sine bumps, eight per side.
void displacedPlane(ListSource& source, std::vector<Veltra::DisplacementMaterialData>& maps,
                    std::vector<float>& texels) {
    constexpr int kTexels = 512;
    texels.resize(size_t(kTexels) * kTexels);
    // Each sine lies in -1..1, so a texel is 0.5 plus or minus at most 0.5, that is 0..1. With the
    // amount of 0.4 this gives the displacement range stated above.
    for (int y = 0; y < kTexels; ++y)
        for (int x = 0; x < kTexels; ++x)
            texels[size_t(y) * kTexels + x] =
                float(0.5 + 0.25 * (std::sin(6.283185307 * 8 * x / kTexels) + std::sin(6.283185307 * 8 * y / kTexels)));
    Veltra::DisplacementMaterialData map;
    map.enabled = true;
    map.amount = 0.4f;
    map.image = makeRef<ConstRefArray<unsigned char>>(reinterpret_cast<const unsigned char*>(texels.data()),
                                                      texels.size() * sizeof(float));
    map.imageSize = {kTexels, kTexels};
    map.imageType = Veltra::HDR_MONO;
    map.levelOfDetail = 9;
    // Assigned before the triangles are made, because each of them stores the address of maps[0];
    // replacing or growing maps afterwards would leave those pointers dangling.
    maps = {map};
    // Written to closePositions and to the first entries of uv2 and uv3, which would otherwise
    // hold the zeros of the value-initialised triangle.
    const float nan = std::nanf("");
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            // The step of 1/8 is exact in binary, so neighbouring quads compute identical
            // positions for shared corners and no gaps arise from rounding. The last column starts
            // at 7.875 and ends at 8.
            const float x = 0.125f * float(i), y = 0.125f * float(j), d = 0.125f;
            // Both halves run counter-clockwise seen from +z, which agrees with the normals given
            // below.
            const geometry::Vec3f corners[2][3] = {{{x, y, 0}, {x + d, y, 0}, {x, y + d, 0}},
                                                   {{x + d, y, 0}, {x + d, y + d, 0}, {x, y + d, 0}}};
            for (const auto& c : corners) {
                geometry::SourceTriangle t{};
                for (int v = 0; v < 3; ++v) {
                    t.positions[v] = c[v];
                    t.closePositions[v] = {nan, nan, nan};
                    t.normals[v] = {0, 0, 1};
                    // The map spans the whole plane once: the corner (2, 4) gets (0.25, 0.5).
                    t.uv1[v] = {c[v].x / 8.0f, c[v].y / 8.0f};
                }
                t.uv2[0] = t.uv3[0] = {nan, nan};
                t.displacement = &maps[0];
                source.triangles.push_back(t);
            }
        }
}

// 20,000 strands of eight segments (160,000 segments) growing from a unit ball, bending sideways; widths
// from 0.01 at the root to 0.004 at the tip.
void hairBall(ListSource& source, std::vector<geometry::Vec3f>& points, std::vector<float>& widths) {
    constexpr int kStrands = 20000, kVertices = 9;
    // Required, not just faster: each strand keeps a pointer into points, and a growing vector
    // would move its storage and invalidate the earlier ones. The 180,000 reserved entries are
    // exactly what the loop adds.
    points.reserve(size_t(kStrands) * kVertices);
    // One set of nine widths that all strands point to: 0.01 at vertex 0, 0.007 at vertex 4 and
    // 0.004 at vertex 8.
    for (int v = 0; v < kVertices; ++v) widths.push_back(0.01f - 0.006f * float(v) / float(kVertices - 1));
    uint32_t state = 12345u;
    const auto random = [&state] {
        // Unsigned arithmetic wraps, and with a fixed starting state every run produces the same
        // ball. The top 24 bits fit a float exactly, so the value is at least 0 and stays below 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int s = 0; s < kStrands; ++s) {
        // Uniform z with a uniform angle spreads the roots evenly over the sphere's area. z is
        // drawn before phi, and swapping the two would change the ball.
        const float z = 2.0f * random() - 1.0f, phi = 6.2831853f * random(), r = std::sqrt(1.0f - z * z);
        const geometry::Vec3f n{r * std::cos(phi), r * std::sin(phi), z};
        // A unit vector at right angles to n, so the bend below is purely sideways.
        const geometry::Vec3f side{-std::sin(phi), std::cos(phi), 0.0f};
        const size_t first = points.size();
        for (int v = 0; v < kVertices; ++v) {
            // Runs from 0 at the root to 0.4 at the tip, which therefore lies 1.4 from the centre
            // along n and 0.4 * 0.16 = 0.064 to the side.
            const float a = 0.05f * float(v);
            points.push_back(n * (1.0f + a) + side * (0.4f * a * a));
        }
        geometry::SourceHair h{};
        h.positions = points.data() + first;
        h.interpolation = uint32_t(geometry::HairInterpolationType::LENGTH);
        h.widths = widths.data();
        h.widthPerVertex = 1;
        h.vertexCount = kVertices;
        source.hairs.push_back(h);
    }
}

void runCompiledScene(const char* name, const char* what, ListSource& source,
                      const std::vector<Veltra::DisplacementMaterialData>& maps, const benchscenes::Camera& camera,
                      const Options& options) {
    CompiledMeshScene scene;
    if (!scene.compile(source, maps, options.twoWay)) {
        std::printf("%s: did not compile, skipped\n", name);
        return;
    }
    std::printf("%s: %s, compiled in %.1f ms", name, what, scene.compileSeconds * 1e3);
    if (scene.wide)
        std::printf(", eight-way layout built in %.1f ms (%.1f MB)\n", scene.wideBuildSeconds * 1e3,
                    static_cast<double>(traversal::wideHierarchyBytes(*scene.wide)) / 1e6);
    else
        std::printf(", two-way hierarchy\n");
    // Taken once, after compile has set wide, and shared read-only by all threads; scene stays
    // alive until the last row is printed.
    const traversal::SceneTables tables = scene.tables();
    const auto rays = benchscenes::primaryRays(camera, options.size, options.size);
    for (const bool anyHit : {false, true})
        for (const int threads : {1, 8}) {
            if (!wanted(std::string(anyHit ? "any hit" : "closest") + " primary", options.row)) continue;
            if (options.threads != 0 && threads != options.threads) continue;
            std::vector<TraceResult> results, unused;
            const auto trace = [&](const traversal::Ray& ray) -> TraceResult {
                if (anyHit) return {traversal::occludedScene(tables, ray, 0.0f) ? 1 : -1, 0.0f};
                traversal::SceneHit hit;
                if (!traversal::intersectScene(tables, ray, 0.0f, hit)) return {};
                // Not a triangle index: there is no division by a record size, because the
                // primitives here are not plain triangle records. Only the sign is used, to count
                // hits.
                return {static_cast<int32_t>(hit.primitive >> 3), hit.t};
            };
            const auto [rate, none] = traceRates(rays, threads, options.runs, results, unused, trace,
                                                 static_cast<decltype(trace)*>(nullptr));
            (void)none;
            // Counts the results of the last run. With no peer to compare against, the hit share
            // is the visible sign that rays reach the geometry.
            size_t hits = 0;
            for (const TraceResult& r : results) hits += r.triangle >= 0;
            std::printf("  %-7s primary %zu rays, %d thread%s: ours %.2f Mrays/s (per CPU second %.2f), %.1f %% hit\n",
                        anyHit ? "any hit" : "closest", rays.size(), threads, threads == 1 ? " " : "s",
                        rate.wall / 1e6, rate.cpu / 1e6, 100.0 * static_cast<double>(hits) / static_cast<double>(rays.size()));
        }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Arguments are read as flag and value pairs. A last flag without a value is ignored, and an
    // unknown flag is skipped along with its value. Text that is not a number reads as 0, which
    // --runs raises to 1 and --size to 16.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--runs") options.runs = std::max(1, std::atoi(argv[i + 1]));
        if (flag == "--size") options.size = std::max(16, std::atoi(argv[i + 1]));
        if (flag == "--cornell") options.cornell = argv[i + 1];
        if (flag == "--two-way") options.twoWay = std::atoi(argv[i + 1]) != 0;
        if (flag == "--scene") options.scene = argv[i + 1];
        if (flag == "--row") options.row = argv[i + 1];
        if (flag == "--threads") options.threads = std::atoi(argv[i + 1]);
    }
    std::printf("traversal benchmark: median of %d runs, %d x %d primary rays, traversal build %s\n", options.runs,
                options.size, options.size, traversal::traversalInstructionSet());
#ifndef VELTRA_HAVE_EMBREE
    std::printf("Embree: skipped (libembree-dev was not found when this benchmark was built)\n");
#endif
    benchscenes::Camera cornellCamera{{278.0f, 273.0f, -800.0f}, 39.3f, {278.0f, 273.0f, 0.0f}};
    // Testing the name here avoids reading the file for a scene that runScene would then turn away
    // by the same filter.
    if (wanted("Cornell box", options.scene)) runScene(loadObjMesh(options.cornell), cornellCamera, options);
    if (wanted("cube-sphere", options.scene))
        runScene(benchscenes::makeCubeSphere(), benchscenes::cubeSphereCamera(), options);
    if (wanted("height field", options.scene))
        runScene(benchscenes::makeHeightField(), benchscenes::heightFieldCamera(), options);
    if (wanted("displaced plane", options.scene)) {
        // These three must live until runCompiledScene returns, since the triangles point into
        // maps.
        ListSource source;
        std::vector<Veltra::DisplacementMaterialData> maps;
        std::vector<float> texels;
        displacedPlane(source, maps, texels);
        runCompiledScene("displaced plane", "8,192 displaced triangles over a 512 x 512 sine map", source, maps,
                         benchscenes::Camera{{4.0f, -3.0f, 5.0f}, 50.0f, {4.0f, 4.0f, 0.0f}}, options);
    }
    if (wanted("hair ball", options.scene)) {
        ListSource source;
        // Owned here because the strands in source hold pointers into both vectors.
        std::vector<geometry::Vec3f> points;
        std::vector<float> widths;
        hairBall(source, points, widths);
        runCompiledScene("hair ball", "20,000 strands of 8 segments", source, {},
                         benchscenes::Camera{{0.0f, -4.5f, 1.0f}, 40.0f, {0.0f, 0.0f, 0.0f}}, options);
    }
    return 0;
}
