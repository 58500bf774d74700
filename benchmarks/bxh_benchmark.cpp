// Hierarchy benchmark: build rate of our spatial-split builder (Bxh::buildSpatial over CompiledTriangles)
// against Embree 3's rtcCommitScene at HIGH and MEDIUM quality, twice: the binary build alone, and the whole way
// to a hierarchy the kernels trace (the binary build, then the eight-way layout derived from it over the
// triangles' kind-0 records; the triangles and records are compiled outside the clock, as Embree's vertex and
// index buffers are), which is what a whole rtcCommitScene is; the SAH cost of our tree and of Embree's HIGH
// hierarchy (rtcBuildBVH, binary nodes, spatial splits, flattened into our 64-byte node layout), and the ray
// throughput of our one CPU traversal over both trees, on a displaced cube-sphere and a height field. The
// builds run paired, run by run (ours, then Embree HIGH, then MEDIUM), and so do the ray passes over the two
// trees, so that a load that changes on a shared machine weighs on both sides alike; the ratios are the
// medians of the per-run ratios.
//   bxh_benchmark [--threads N] [--runs N] [--size N]   (size: primary rays per side, default 1024)
#include <tbb/global_control.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchmarkScenes.h"
#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"
#include "geometry/traversal/BxhTraversal.h"
#include "geometry/traversal/WideHierarchy.h"

#ifdef VELTRA_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

using Node = devicedata::BxhNode3;
using geometry::Box3;

struct Options {
    int threads = 8;
    int runs = 5;
    int size = 1024;
};

struct Tree {
    std::vector<Node> nodes;
    std::vector<int32_t> leafIds;
    Box3 bounds;
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double surfaceArea(const Box3& box) {
    if (geometry::isEmptyBox(box)) return 0.0;
    const double dx = box.max[0] - box.min[0], dy = box.max[1] - box.min[1], dz = box.max[2] - box.min[2];
    return 2.0 * (dx * dy + dy * dz + dz * dx);
}

// SAH cost with C_trav = C_isect = 1 and areas relative to the root: 1 for the root node, then per child
// area ratio x 1 for an inner child, area ratio x its triangle count for a leaf.
double sahCost(const Tree& tree, size_t* largestLeaf) {
    const double rootArea = surfaceArea(tree.bounds);
    double cost = 1.0;
    *largestLeaf = 0;
    for (const Node& node : tree.nodes)
        for (int i = 0; i < 2; ++i) {
            const double ratio = surfaceArea(node.childBounds[i]) / rootArea;
            if (!node.isLeaf(i)) {
                cost += ratio;
                continue;
            }
            if (geometry::isEmptyBox(node.childBounds[i])) continue;
            size_t count = 0;
            for (size_t k = static_cast<size_t>(node.leafStart(i)); tree.leafIds[k] != -1; ++k) ++count;
            *largestLeaf = std::max(*largestLeaf, count);
            cost += ratio * static_cast<double>(count);
        }
    return cost;
}

// Seconds of one pass of the common traversal over the rays, threads taking chunks of 256 rays from an atomic
// counter.
double traceSeconds(const Tree& tree, const benchscenes::Mesh& mesh, const std::vector<traversal::Ray>& rays,
                    int threads) {
    const traversal::TriangleArray triangles{mesh.vertices.data()};
    std::atomic<size_t> next{0};
    std::atomic<size_t> hits{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            size_t localHits = 0;
            for (;;) {
                const size_t first = next.fetch_add(256);
                if (first >= rays.size()) break;
                const size_t end = std::min(rays.size(), first + 256);
                for (size_t r = first; r < end; ++r) {
                    traversal::Hit hit;
                    localHits +=
                        traversal::intersectClosest(tree.nodes.data(), tree.leafIds.data(), triangles, rays[r], hit);
                }
            }
            hits += localHits;
        });
    for (auto& w : workers) w.join();
    return seconds(start);
}

// Rays per second of the common traversal (median of runs).
double traceRate(const Tree& tree, const benchscenes::Mesh& mesh, const std::vector<traversal::Ray>& rays,
                 int threads, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) times.push_back(traceSeconds(tree, mesh, rays, threads));
    return static_cast<double>(rays.size()) / median(times);
}

#ifdef VELTRA_HAVE_EMBREE
// The same rays over two trees, run by run: rays per second over the other tree (median) and the median of
// the per-run ratios ours / other.
struct PairedRate {
    double other;
    double ratio;
};

PairedRate pairedTraceRate(const Tree& ours, const Tree& other, const benchscenes::Mesh& mesh,
                           const std::vector<traversal::Ray>& rays, int threads, int runs) {
    std::vector<double> otherTimes, ratios;
    for (int run = 0; run < runs; ++run) {
        const double ourTime = traceSeconds(ours, mesh, rays, threads);
        otherTimes.push_back(traceSeconds(other, mesh, rays, threads));
        ratios.push_back(otherTimes.back() / ourTime);
    }
    return {static_cast<double>(rays.size()) / median(otherTimes), median(ratios)};
}
#endif

// The kind-0 triangle records (7 float4 each: the first corner, the two edges, material and object words) that
// the eight-way layout copies its triangle packets from; the compiled triangles' references point into them.
constexpr size_t kRecordFloats = 28;

std::vector<float> triangleRecords(const benchscenes::Mesh& mesh) {
    std::vector<float> records(mesh.triangleCount() * kRecordFloats, 0.0f);
    const float* v = mesh.vertices.data();
    for (size_t i = 0; i < mesh.triangleCount(); ++i, v += 9) {
        float* r = &records[i * kRecordFloats];
        for (int k = 0; k < 3; ++k) r[k] = v[k], r[4 + k] = v[3 + k] - v[k], r[8 + k] = v[6 + k] - v[k];
    }
    return records;
}

// Seconds of the whole way from the compiled triangles to the hierarchy the kernels trace: the binary build and
// the eight-way layout over the records. False when the layout could not be derived.
bool traversableBuildSeconds(const std::vector<const geometry::CompiledPrimitive<3u>*>& list,
                             const std::vector<float>& records, double& time) {
    const auto start = std::chrono::steady_clock::now();
    geometry::Bxh<3u> bxh;
    bxh.buildSpatial(list);
    static_assert(sizeof(int32_t) == sizeof(uint32_t));
    const traversal::SceneTables tables{bxh.nodes.data(), reinterpret_cast<const uint32_t*>(bxh.leafIds.data()),
                                        records.data(), nullptr};
    const auto wide = traversal::buildWideHierarchy(tables, {bxh.nodes.size(), bxh.leafIds.size(), records.size() / 4});
    time = seconds(start);
    return wide != nullptr;
}

std::vector<geometry::CompiledTriangle> compileTriangles(const benchscenes::Mesh& mesh) {
    std::vector<geometry::CompiledTriangle> triangles;
    triangles.reserve(mesh.triangleCount());
    const float* v = mesh.vertices.data();
    for (size_t i = 0; i < mesh.triangleCount(); ++i, v += 9)
        triangles.emplace_back(static_cast<uint32_t>(8 * i), geometry::Vec3f{v[0], v[1], v[2]},
                               geometry::Vec3f{v[3], v[4], v[5]}, geometry::Vec3f{v[6], v[7], v[8]});
    return triangles;
}

#ifdef VELTRA_HAVE_EMBREE

// rtcBuildBVH output: binary nodes allocated by Embree's thread-local allocator.
struct EmbreeNode {
    bool leaf;
    // Inner: children and their boxes. Leaf: primitive ids.
    EmbreeNode* children[2];
    Box3 boxes[2];
    uint32_t count;
    uint32_t ids[1];
};

void* createNode(RTCThreadLocalAllocator allocator, unsigned int, void*) {
    auto* node = static_cast<EmbreeNode*>(rtcThreadLocalAlloc(allocator, sizeof(EmbreeNode), 16));
    node->leaf = false;
    node->children[0] = node->children[1] = nullptr;
    node->count = 0;
    return node;
}

void setNodeChildren(void* nodePtr, void** children, unsigned int count, void*) {
    auto* node = static_cast<EmbreeNode*>(nodePtr);
    for (unsigned i = 0; i < count && i < 2; ++i) node->children[i] = static_cast<EmbreeNode*>(children[i]);
}

void setNodeBounds(void* nodePtr, const RTCBounds** bounds, unsigned int count, void*) {
    auto* node = static_cast<EmbreeNode*>(nodePtr);
    for (unsigned i = 0; i < count && i < 2; ++i)
        node->boxes[i] = {{bounds[i]->lower_x, bounds[i]->lower_y, bounds[i]->lower_z},
                          {bounds[i]->upper_x, bounds[i]->upper_y, bounds[i]->upper_z}};
}

void* createLeaf(RTCThreadLocalAllocator allocator, const RTCBuildPrimitive* primitives, size_t count, void*) {
    const size_t bytes = sizeof(EmbreeNode) + sizeof(uint32_t) * (count > 0 ? count - 1 : 0);
    auto* node = static_cast<EmbreeNode*>(rtcThreadLocalAlloc(allocator, bytes, 16));
    node->leaf = true;
    node->count = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) node->ids[i] = primitives[i].primID;
    return node;
}

struct SplitContext {
    const std::vector<geometry::CompiledTriangle>* triangles;
};

void splitPrimitive(const RTCBuildPrimitive* primitive, unsigned int dimension, float position, RTCBounds* left,
                    RTCBounds* right, void* userPtr) {
    const auto& triangles = *static_cast<SplitContext*>(userPtr)->triangles;
    Box3 l, r;
    triangles[primitive->primID].splitBounds(dimension, position, l, r);
    const Box3 own{{primitive->lower_x, primitive->lower_y, primitive->lower_z},
                   {primitive->upper_x, primitive->upper_y, primitive->upper_z}};
    l = geometry::intersectBoxes(l, own);
    r = geometry::intersectBoxes(r, own);
    *left = {l.min[0], l.min[1], l.min[2], 0, l.max[0], l.max[1], l.max[2], 0};
    *right = {r.min[0], r.min[1], r.min[2], 0, r.max[0], r.max[1], r.max[2], 0};
}

// Flattens Embree's tree into our layout: nodes in breadth-first order, leaves as references x 8, -1.
Tree flatten(const EmbreeNode* root, const Box3& bounds) {
    Tree tree;
    tree.bounds = bounds;
    const auto emitLeaf = [&](const EmbreeNode* leaf) {
        const auto start = static_cast<int32_t>(tree.leafIds.size());
        for (uint32_t i = 0; i < leaf->count; ++i) tree.leafIds.push_back(static_cast<int32_t>(8 * leaf->ids[i]));
        tree.leafIds.push_back(-1);
        return ~start;
    };
    if (root->leaf) {
        Node node;
        node.childBounds[0] = bounds;
        node.childBounds[1] = Box3::empty();
        node.child[0] = emitLeaf(root);
        node.child[1] = -1;
        tree.nodes.push_back(node);
        return tree;
    }
    struct Pending {
        const EmbreeNode* node;
        int32_t parent;
        int side;
    };
    std::vector<Pending> queue{{root, -1, 0}};
    for (size_t head = 0; head < queue.size(); ++head) {
        const Pending pending = queue[head];
        const auto index = static_cast<int32_t>(tree.nodes.size());
        if (pending.parent >= 0) tree.nodes[static_cast<size_t>(pending.parent)].setChild(pending.side, index);
        Node node;
        for (int i = 0; i < 2; ++i) {
            const EmbreeNode* child = pending.node->children[i];
            node.childBounds[i] = child ? pending.node->boxes[i] : Box3::empty();
            node.child[i] = -1;
        }
        tree.nodes.push_back(node);
        for (int i = 0; i < 2; ++i) {
            const EmbreeNode* child = pending.node->children[i];
            if (!child) continue;
            if (child->leaf)
                tree.nodes[static_cast<size_t>(index)].child[i] = emitLeaf(child);
            else
                queue.push_back({child, index, i});
        }
    }
    return tree;
}

struct EmbreeFigures {
    Tree highTree;
    bool built = false;
};

// Seconds of one rtcCommitScene of the mesh at the given quality.
double commitSeconds(RTCDevice device, const benchscenes::Mesh& mesh, RTCBuildQuality quality) {
    const size_t n = mesh.triangleCount();
    RTCScene scene = rtcNewScene(device);
    rtcSetSceneFlags(scene, RTC_SCENE_FLAG_NONE);
    rtcSetSceneBuildQuality(scene, quality);
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    rtcSetGeometryBuildQuality(geometry, quality);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                 3 * sizeof(float), 3 * n));
    std::memcpy(vertices, mesh.vertices.data(), mesh.vertices.size() * sizeof(float));
    auto* indices = static_cast<unsigned*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));
    for (size_t i = 0; i < 3 * n; ++i) indices[i] = static_cast<unsigned>(i);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry);
    const auto start = std::chrono::steady_clock::now();
    rtcCommitScene(scene);
    const double time = seconds(start);
    rtcReleaseScene(scene);
    return time;
}

// Embree's HIGH hierarchy with spatial splits through the builder interface, flattened into our layout.
EmbreeFigures buildEmbreeTree(RTCDevice device, const std::vector<geometry::CompiledTriangle>& triangles) {
    EmbreeFigures figures;
    const size_t n = triangles.size();
    std::vector<RTCBuildPrimitive> primitives(2 * n);
    Box3 bounds = Box3::empty();
    for (size_t i = 0; i < n; ++i) {
        Box3 box;
        triangles[i].bounds(box);
        geometry::growByBox(bounds, box);
        primitives[i] = {box.min[0], box.min[1], box.min[2], 0, box.max[0], box.max[1], box.max[2],
                         static_cast<unsigned>(i)};
    }
    SplitContext context{&triangles};
    RTCBVH bvh = rtcNewBVH(device);
    RTCBuildArguments arguments = rtcDefaultBuildArguments();
    arguments.buildQuality = RTC_BUILD_QUALITY_HIGH;
    arguments.maxBranchingFactor = 2;
    arguments.maxLeafSize = 5;
    arguments.traversalCost = 1.0f;
    arguments.intersectionCost = 1.0f;
    arguments.bvh = bvh;
    arguments.primitives = primitives.data();
    arguments.primitiveCount = n;
    arguments.primitiveArrayCapacity = primitives.size();
    arguments.createNode = createNode;
    arguments.setNodeChildren = setNodeChildren;
    arguments.setNodeBounds = setNodeBounds;
    arguments.createLeaf = createLeaf;
    arguments.splitPrimitive = splitPrimitive;
    arguments.userPtr = &context;
    const auto* root = static_cast<const EmbreeNode*>(rtcBuildBVH(&arguments));
    if (root) {
        figures.highTree = flatten(root, bounds);
        figures.built = true;
    } else {
        std::printf("  Embree: rtcBuildBVH failed (%d)\n", static_cast<int>(rtcGetDeviceError(device)));
    }
    rtcReleaseBVH(bvh);
    return figures;
}

#endif

void runScene(const benchscenes::Mesh& mesh, const benchscenes::Camera& camera, const Options& options) {
    const size_t n = mesh.triangleCount();
    std::printf("%s: %zu triangles\n", mesh.name.c_str(), n);
    const auto triangles = compileTriangles(mesh);
    const auto records = triangleRecords(mesh);
    std::vector<const geometry::CompiledPrimitive<3u>*> list;
    list.reserve(n);
    for (const auto& t : triangles) list.push_back(&t);

    geometry::setBuilderWorkerLimitForTesting(static_cast<unsigned>(options.threads));
#ifdef VELTRA_HAVE_EMBREE
    const std::string config = "threads=" + std::to_string(options.threads);
    RTCDevice device = rtcNewDevice(config.c_str());
    if (!device)
        std::printf("  Embree: no device (%d), its figures are skipped\n",
                    static_cast<int>(rtcGetDeviceError(nullptr)));
#endif
    std::vector<double> times, wholeTimes, highTimes, mediumTimes, highRatios, mediumRatios, wholeHighRatios,
        wholeMediumRatios;
    Tree ours;
    bool wideBuilt = true;
    for (int run = 0; run < options.runs; ++run) {
        geometry::Bxh<3u> bxh;
        const auto start = std::chrono::steady_clock::now();
        bxh.buildSpatial(list);
        times.push_back(seconds(start));
        if (run == 0) ours = {bxh.nodes, bxh.leafIds, bxh.bounds};
        double whole = 0.0;
        wideBuilt = traversableBuildSeconds(list, records, whole) && wideBuilt;
        wholeTimes.push_back(whole);
#ifdef VELTRA_HAVE_EMBREE
        if (!device) continue;
        highTimes.push_back(commitSeconds(device, mesh, RTC_BUILD_QUALITY_HIGH));
        mediumTimes.push_back(commitSeconds(device, mesh, RTC_BUILD_QUALITY_MEDIUM));
        highRatios.push_back(highTimes.back() / times.back());
        mediumRatios.push_back(mediumTimes.back() / times.back());
        wholeHighRatios.push_back(highTimes.back() / wholeTimes.back());
        wholeMediumRatios.push_back(mediumTimes.back() / wholeTimes.back());
#endif
    }
    const double ourRate = static_cast<double>(n) / median(times) / 1e6;
    size_t ourLargestLeaf = 0;
    const double ourCost = sahCost(ours, &ourLargestLeaf);
    std::printf("  ours: build %.2f Mtri/s (median of %d, %d threads), %zu nodes, SAH cost %.2f, largest leaf %zu\n",
                ourRate, options.runs, options.threads, ours.nodes.size(), ourCost, ourLargestLeaf);
    std::printf("  ours, the whole way to the traced hierarchy (binary build and eight-way layout): %.2f Mtri/s%s\n",
                static_cast<double>(n) / median(wholeTimes) / 1e6,
                wideBuilt ? "" : " (the eight-way layout could NOT be derived)");

    const auto primary = benchscenes::primaryRays(camera, options.size, options.size);
    const traversal::TriangleArray array{mesh.vertices.data()};
    const auto bounce = benchscenes::bounceRays(
        mesh, primary,
        [&](const traversal::Ray& ray, traversal::Hit& hit) {
            return traversal::intersectClosest(ours.nodes.data(), ours.leafIds.data(), array, ray, hit);
        },
        12345u);
    const double ourPrimary = traceRate(ours, mesh, primary, options.threads, options.runs);
    const double ourBounce = traceRate(ours, mesh, bounce, options.threads, options.runs);
    std::printf("  ours: %.1f M primary rays/s, %.1f M bounce rays/s (%zu bounce rays)\n", ourPrimary / 1e6,
                ourBounce / 1e6, bounce.size());

#ifdef VELTRA_HAVE_EMBREE
    if (!device) return;
    std::printf("  Embree rtcCommitScene: HIGH %.2f Mtri/s, MEDIUM %.2f Mtri/s (threads=%d)\n",
                static_cast<double>(n) / median(highTimes) / 1e6, static_cast<double>(n) / median(mediumTimes) / 1e6,
                options.threads);
    std::printf("  build rate ours / Embree HIGH = %.2f, ours / Embree MEDIUM = %.2f (binary build only; medians of "
                "paired runs)\n",
                median(highRatios), median(mediumRatios));
    std::printf("  whole-path build rate ours / Embree HIGH = %.2f, ours / Embree MEDIUM = %.2f (to the traced "
                "hierarchy on both sides; medians of paired runs)\n",
                median(wholeHighRatios), median(wholeMediumRatios));
    const EmbreeFigures embree = buildEmbreeTree(device, triangles);
    if (embree.built) {
        size_t largest = 0;
        const double embreeCost = sahCost(embree.highTree, &largest);
        const PairedRate embreePrimary =
            pairedTraceRate(ours, embree.highTree, mesh, primary, options.threads, options.runs);
        const PairedRate embreeBounce =
            pairedTraceRate(ours, embree.highTree, mesh, bounce, options.threads, options.runs);
        std::printf("  Embree HIGH tree (rtcBuildBVH, spatial splits): %zu nodes, SAH cost %.2f, largest leaf %zu\n",
                    embree.highTree.nodes.size(), embreeCost, largest);
        std::printf("  SAH cost ours / Embree = %.3f (%+.1f %%)\n", ourCost / embreeCost,
                    100.0 * (ourCost / embreeCost - 1.0));
        std::printf("  same traversal over Embree's tree: %.1f M primary rays/s, %.1f M bounce rays/s\n",
                    embreePrimary.other / 1e6, embreeBounce.other / 1e6);
        std::printf("  ray rate ours / Embree tree: primary %.2f, bounce %.2f (medians of paired runs)\n",
                    embreePrimary.ratio, embreeBounce.ratio);
    }
    rtcReleaseDevice(device);
#else
    std::printf("  Embree: skipped (libembree-dev was not found when this benchmark was built)\n");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--threads") options.threads = std::max(1, value);
        if (flag == "--runs") options.runs = std::max(1, value);
        if (flag == "--size") options.size = std::max(16, value);
    }
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(options.threads));
    // The first three fields of /proc/loadavg: the load over 1, 5 and 15 minutes.
    std::string load, field;
    std::ifstream loadavg("/proc/loadavg");
    for (int i = 0; i < 3 && loadavg >> field; ++i) load += (i ? " " : "") + field;
    std::printf("hierarchy benchmark: %d threads, median of %d runs, %d x %d primary rays, load average %s\n",
                options.threads, options.runs, options.size, options.size, load.c_str());
    runScene(benchscenes::makeCubeSphere(), benchscenes::cubeSphereCamera(), options);
    runScene(benchscenes::makeHeightField(), benchscenes::heightFieldCamera(), options);
    return 0;
}
