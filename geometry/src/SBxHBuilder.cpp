// The spatial-split hierarchy builder (see SBxHBuilder.h). Each task bins its references on every usable
// axis at once (in parallel chunks for large nodes), picks the cheapest plane, and writes its kept
// references into the partner array in one pass, clipping those that straddle the plane: the left ones
// from the start of its slice, the right ones from the proportional share of the slots the left child gets
// (in parallel chunks for large nodes). A task goes on with its left child itself, keeps small right
// children on its own stack and hands large ones to the executor, so small subtrees cost no scheduling.
#include "geometry/SBxHBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "BinBox.h"
#include "BuildExecutor.h"
#include "BuildRecords.h"
#include "LargeTables.h"
#include "foundation/Cancelable.h"
#include "foundation/Log.h"

namespace geometry {
namespace {

constexpr int kMaxBins = 16;
// Nodes of this many references or more are binned and distributed in parallel chunks.
constexpr int kParallelCount = 16384;
constexpr int kChunk = 4096;
// A right child of this many references or more becomes a task of its own.
constexpr int kSpawnCount = 1024;
// Right children waiting on a task's own stack; a tree is at most 25 deep, so this never fills.
constexpr int kStackSize = 64;
constexpr int kPrefetchDistance = 12;
// Leaves whose ids one chunk of the final fill writes.
constexpr int kLeafChunk = 2048;
// Records whose leaves one chunk of the id gathering reads.
constexpr size_t kRecordChunk = 4096;
// The overlap test: a node searches clipped parts only when its best centroid split leaves children that
// overlap by more than this share of the node's own area (on the benchmark meshes a fifth keeps the cost
// of the tree within 3 % of a full search at well under half its work).
constexpr float kOverlapShare = 0.2f;

template <unsigned N>
inline bool isFiniteBox(const Box<N>& box) {
    for (unsigned a = 0; a < N; ++a)
        if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a])) return false;
    return true;
}

// The size measure of a bin box, in the operation order of boxArea.
template <unsigned N>
inline float binArea(const detail::BinBox& box);

template <>
inline float binArea<3>(const detail::BinBox& box) {
    const __m128 d = _mm_sub_ps(box.hi, box.lo);
    const __m128 p = _mm_mul_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 0, 2, 1)));  // dxdy dydz dzdx
    const __m128 sum = _mm_add_ss(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(sum, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2))));
}

template <>
inline float binArea<2>(const detail::BinBox& box) {
    const __m128 d = _mm_sub_ps(box.hi, box.lo);
    const __m128 half = _mm_mul_ss(_mm_set_ss(0.5f), d);
    return _mm_cvtss_f32(_mm_mul_ss(half, _mm_shuffle_ps(d, d, _MM_SHUFFLE(1, 1, 1, 1))));
}

// Per-axis bins of one task: B + 1 entries each.
struct AxisBins {
    int32_t countStart[kMaxBins + 1];
    int32_t countEnd[kMaxBins + 1];
    detail::BinBox leftBox[kMaxBins + 1];
    detail::BinBox rightBox[kMaxBins + 1];
};

template <unsigned N>
struct TaskBins {
    AxisBins axis[N];

    void clear(int binCount, const bool* active) {
        for (unsigned a = 0; a < N; ++a) {
            if (!active[a]) continue;
            for (int k = 0; k <= binCount; ++k) {
                axis[a].countStart[k] = 0;
                axis[a].countEnd[k] = 0;
                axis[a].leftBox[k] = detail::BinBox::empty();
                axis[a].rightBox[k] = detail::BinBox::empty();
            }
        }
    }
    void add(const TaskBins& other, int binCount, const bool* active) {
        for (unsigned a = 0; a < N; ++a) {
            if (!active[a]) continue;
            for (int k = 0; k <= binCount; ++k) {
                axis[a].countStart[k] += other.axis[a].countStart[k];
                axis[a].countEnd[k] += other.axis[a].countEnd[k];
                axis[a].leftBox[k].grow(other.axis[a].leftBox[k]);
                axis[a].rightBox[k].grow(other.axis[a].rightBox[k]);
            }
        }
    }
};

// The planes of one task on every axis.
template <unsigned N>
struct BinPlan {
    int binCount;
    bool active[N];
    float pos[N][kMaxBins + 1];
    alignas(16) float lo[N][kMaxBins + 4];
    alignas(16) float hi[N][kMaxBins + 4];
    float scale[N];
    float boxMin[N];
    float tolerance[N];
    // False when the tolerance is the whole extent (30 references or fewer): every reference then lies in
    // its centroid's bin and nothing is ever clipped.
    bool mayClip;
};

// The chosen plane of a split.
struct SplitPlane {
    unsigned axis;
    int32_t plane;
    float position;
};

// The cheapest plane of a binning: its cost, axis and plane (0: none), counts and boxes of both sides.
struct BestPlane {
    float cost = 1e30f;
    int axis = 0;
    int plane = 0;
    int32_t left = 0;
    int32_t right = 0;
    detail::BinBox leftBox = detail::BinBox::empty();
    detail::BinBox rightBox = detail::BinBox::empty();
};

// How many references a range sends to each side.
struct SideCounts {
    int32_t left = 0;
    int32_t right = 0;
    SideCounts operator+(const SideCounts& other) const { return {left + other.left, right + other.right}; }
};

// A reference array whose storage is left unwritten until the build writes it (huge pages when large).
template <typename Reference>
struct ReferenceBlock {
    struct Free {
        void operator()(Reference* block) const { ::operator delete(block, std::align_val_t(kAlignment)); }
    };
    static constexpr size_t kAlignment = 64;
    static std::unique_ptr<Reference, Free> allocate(size_t slots) {
        const size_t bytes = std::max<size_t>(slots, 1) * sizeof(Reference);
        auto* block = static_cast<Reference*>(::operator new(bytes, std::align_val_t(kAlignment)));
        detail::adviseHugePages(block, bytes);
        return std::unique_ptr<Reference, Free>(block);
    }
};

// Faults in the pages of a table that is about to be written, in pieces on all workers, where one thread
// writing it would take every fault in turn.
inline void prefault(detail::BuildExecutor& executor, void* data, size_t bytes) {
    const size_t piece = detail::kHugePageBytes;
    executor.forChunks(static_cast<int>((bytes + piece - 1) / piece), [&](int index) {
        const size_t offset = static_cast<size_t>(index) * piece;
        Veltra::populatePages(static_cast<char*>(data) + offset, std::min(piece, bytes - offset));
    });
}

template <unsigned N>
class SpatialBuild {
public:
    using Reference = SBxHReference<N>;
    using Task = SBxHTask<N>;
    using Records = detail::BuildRecords<N, Reference>;
    using Record = detail::BuildRecord<N, Reference>;
    using Block = ReferenceBlock<Reference>;

    explicit SpatialBuild(Bxh<N>& target) : mTarget(target), mCancelFlag(target.cancelFlag) {}

    bool run(const CompiledPrimitive<N>* const* primitives, size_t n);

private:
    bool canceled() const { return Cancelable::isRaised(mCancelFlag); }

    // Two arrays of the given size; the first is returned, the second through spare.
    Reference* newArrayPair(size_t slots, Reference*& spare) {
        auto first = Block::allocate(slots);
        auto second = Block::allocate(slots);
        Reference* raw = first.get();
        spare = second.get();
        std::lock_guard<std::mutex> guard(mArraysLock);
        mArrays.push_back(std::move(first));
        mArrays.push_back(std::move(second));
        return raw;
    }

    void schedule(const Task& task) {
        mExecutor->spawn([this, task] { runTask(task); });
    }

    // Bins references [begin, end) into bins; false when the cancel flag was seen.
    bool binRange(Reference* refs, int begin, int end, const BinPlan<N>& plan, TaskBins<N>& bins) const;
    // Bins the task's references into bins, ready for the sweep; false when canceled.
    bool binNode(const Task& task, const BinPlan<N>& plan, TaskBins<N>& bins) const;
    bool binChunks(const Task& task, const BinPlan<N>& plan, TaskBins<N>& bins) const;
    BestPlane sweep(TaskBins<N>& bins, const BinPlan<N>& plan) const;
    SideCounts countSides(const Reference* refs, int begin, int end, const SplitPlane& split) const;
    void distribute(const Reference* refs, int begin, int end, const SplitPlane& split, Reference* left,
                    Reference* right) const;
    // Builds the node of task: true with its two children when it was split, false for a leaf or a
    // canceled task.
    bool processNode(const Task& task, Task (&children)[2]);
    // Builds the subtree of task, handing its large right subtrees to the executor.
    void runTask(Task task);
    // Copies the primitive ids of every leaf's items into ids (setting each leaf's leafIdStart), so that the
    // reference arrays can go before the node and id tables are written.
    void gatherLeafItemIds(detail::BuildExecutor& executor, std::unique_ptr<int32_t[]>& ids);

    Bxh<N>& mTarget;
    const bool* mCancelFlag;
    Records mRecords;
    std::mutex mArraysLock;
    std::vector<std::unique_ptr<Reference, typename Block::Free>> mArrays;
    detail::BuildExecutor* mExecutor = nullptr;
    // The items of all leaves made so far.
    std::atomic<size_t> mLeafItemCount{0};
};

template <unsigned N>
bool SpatialBuild<N>::binRange(Reference* refs, int begin, int end, const BinPlan<N>& plan,
                               TaskBins<N>& bins) const {
    const int binCount = plan.binCount;
    const __m128 boxMin = _mm_setr_ps(plan.boxMin[0], plan.boxMin[1], N > 2 ? plan.boxMin[N - 1] : 0.0f, 0.0f);
    const __m128 scale = _mm_setr_ps(plan.active[0] ? plan.scale[0] : 0.0f, plan.active[1] ? plan.scale[1] : 0.0f,
                                     N > 2 && plan.active[N - 1] ? plan.scale[N - 1] : 0.0f, 0.0f);
    const __m128 lastBin = _mm_set1_ps(static_cast<float>(binCount - 1));
    const __m128 half = _mm_set1_ps(0.5f);
    for (int i = begin; i < end; ++i) {
        if (canceled()) return false;
        // Splitting reads the primitive, which lies anywhere in memory: fetch it ahead of time.
        if (plan.mayClip && i + kPrefetchDistance < end) {
            const Reference& ahead = refs[i + kPrefetchDistance];
            bool wide = false;
            for (unsigned a = 0; a < N; ++a)
                wide |= plan.active[a] && (ahead.box.max[a] - ahead.box.min[a]) * plan.scale[a] > 0.5f;
            if (wide) {
                const auto* bytes = reinterpret_cast<const char*>(ahead.primitive);
                __builtin_prefetch(bytes);
                __builtin_prefetch(bytes + 64);
            }
        }
        Reference& r = refs[i];
        const detail::BinBox box = detail::toBinBox(r.box);
        // The centroid bins of all axes at once: trunc(((min + max) * 0.5 - boxMin) * scale), clamped to
        // [0, B - 1] (a NaN gives 0).
        const __m128 centroid = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_add_ps(box.lo, box.hi), half), boxMin), scale);
        alignas(16) int32_t startBins[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(startBins),
                        _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(centroid, _mm_setzero_ps()), lastBin)));
        for (unsigned a = 0; a < N; ++a) {
            if (!plan.active[a]) continue;
            AxisBins& axisBins = bins.axis[a];
            const int start = startBins[a];
            int first = start;
            int last = start + 1;
            if (plan.mayClip) {
                // first: the largest plane k <= start with lo[k] <= min; last: the smallest k > start with
                // hi[k] >= max (at most B). Both tables grow with k, so each is the first plane where a
                // comparison over all planes at once turns: one mask per table, no search.
                const __m128 rmin = _mm_set1_ps(r.box.min[a]);
                const __m128 rmax = _mm_set1_ps(r.box.max[a]);
                const float* lo = plan.lo[a];
                const float* hi = plan.hi[a];
                const unsigned below = static_cast<unsigned>(
                    _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(lo), rmin)) |
                    _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(lo + 4), rmin)) << 4 |
                    _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(lo + 8), rmin)) << 8 |
                    _mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(lo + 12), rmin)) << 12);
                const unsigned shortOf = static_cast<unsigned>(
                    _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(hi), rmax)) |
                    _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(hi + 4), rmax)) << 4 |
                    _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(hi + 8), rmax)) << 8 |
                    _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(hi + 12), rmax)) << 12);
                const int lowCount = __builtin_ctz(~below);
                const int shortCount = __builtin_ctz(~shortOf);
                first = std::max(std::min(lowCount, start + 1) - 1, 0);
                last = std::min(std::max(shortCount, start + 1), binCount);
                if (last - first >= 2) {
                    bool vanished = false;
                    for (int k = first + 1; k < last; ++k) {
                        Box<N> leftPart, rightPart;
                        r.primitive->splitBounds(a, plan.pos[a][k], leftPart, rightPart);
                        const detail::BinBox left = detail::intersect(detail::toBinBoxFromScalars(leftPart), box);
                        const detail::BinBox right =
                            detail::intersect(detail::toBinBoxFromScalars(rightPart), box);
                        const bool leftUsable = detail::isUsable<N>(left);
                        const bool rightUsable = detail::isUsable<N>(right);
                        if (!leftUsable && !rightUsable) {
                            vanished = true;
                            break;
                        }
                        if (!leftUsable) {
                            first = k;
                            continue;
                        }
                        if (!rightUsable) {
                            last = k;
                            break;
                        }
                        axisBins.leftBox[k].grow(left);
                        axisBins.rightBox[k].grow(right);
                    }
                    if (vanished) r.firstBin[a] = -1;
                }
            }
            // A reference marked on this axis, by this binning or an earlier one, is not binned.
            if (r.firstBin[a] < 0) continue;
            // Without clipping every span is one bin, and the left tables are the right ones shifted by a
            // plane: binNode copies them once binning is done.
            axisBins.rightBox[first].grow(box);
            ++axisBins.countEnd[last - 1];
            if (plan.mayClip) {
                axisBins.leftBox[last].grow(box);
                ++axisBins.countStart[first + 1];
            }
            r.firstBin[a] = static_cast<int8_t>(first);
            r.endBin[a] = static_cast<int8_t>(last);
        }
    }
    return true;
}

template <unsigned N>
SideCounts SpatialBuild<N>::countSides(const Reference* refs, int begin, int end, const SplitPlane& split) const {
    SideCounts counts;
    for (int i = begin; i < end; ++i) {
        const Reference& r = refs[i];
        if (r.firstBin[split.axis] < 0) continue;
        counts.left += r.firstBin[split.axis] < split.plane ? 1 : 0;
        counts.right += r.endBin[split.axis] > split.plane ? 1 : 0;
    }
    return counts;
}

// A reference with a part on the chosen axis goes left when its span starts below the plane and right when
// it ends above it; one that does both is clipped at the plane into a left and a right reference.
template <unsigned N>
void SpatialBuild<N>::distribute(const Reference* refs, int begin, int end, const SplitPlane& split,
                                 Reference* left, Reference* right) const {
    const unsigned axis = split.axis;
    for (int i = begin; i < end; ++i) {
        const Reference& r = refs[i];
        const int32_t first = r.firstBin[axis];
        if (first < 0) continue;
        const bool toLeft = first < split.plane;
        const bool toRight = r.endBin[axis] > split.plane;
        if (toLeft && toRight) {
            Box<N> leftPart, rightPart;
            r.primitive->splitBounds(axis, split.position, leftPart, rightPart);
            Reference& l = *left++;
            Reference& rr = *right++;
            l = r;
            rr = r;
            l.box = intersectBoxes(leftPart, r.box);
            l.endBin[axis] = static_cast<int8_t>(split.plane);
            rr.box = intersectBoxes(rightPart, r.box);
            rr.firstBin[axis] = static_cast<int8_t>(split.plane);
        } else if (toLeft) {
            *left++ = r;
        } else {
            *right++ = r;
        }
    }
}

template <unsigned N>
bool SpatialBuild<N>::binNode(const Task& task, const BinPlan<N>& plan, TaskBins<N>& bins) const {
    // Large nodes are binned in fixed chunks merged along a fixed tree, so the bins do not depend on the
    // number of workers (not even in the sign of a zero).
    if (!binChunks(task, plan, bins)) return false;
    if (!plan.mayClip)
        for (unsigned a = 0; a < N; ++a) {
            if (!plan.active[a]) continue;
            AxisBins& axisBins = bins.axis[a];
            for (int k = 0; k < plan.binCount; ++k) {
                axisBins.leftBox[k + 1] = axisBins.rightBox[k];
                axisBins.countStart[k + 1] = axisBins.countEnd[k];
            }
        }
    return true;
}

template <unsigned N>
bool SpatialBuild<N>::binChunks(const Task& task, const BinPlan<N>& plan, TaskBins<N>& bins) const {
    Reference* refs = task.references;
    const int c = task.count;
    const int binCount = plan.binCount;
    if (c < kParallelCount) {
        bins.clear(binCount, plan.active);
        return binRange(refs, 0, c, plan, bins);
    }
    std::atomic<bool> complete{true};
    TaskBins<N> empty;
    empty.clear(binCount, plan.active);
    bins = mExecutor->reduceChunks(
        (c + kChunk - 1) / kChunk, empty,
        [&](int chunk, TaskBins<N>& own) {
            const int begin = chunk * kChunk;
            if (!binRange(refs, begin, std::min(c, begin + kChunk), plan, own))
                complete.store(false, std::memory_order_relaxed);
        },
        [&](TaskBins<N>& into, const TaskBins<N>& from) { into.add(from, binCount, plan.active); });
    return complete.load();
}

// Sweeps the bins of every usable axis, in order; the cheapest plane wins, earlier axes and planes on ties.
template <unsigned N>
BestPlane SpatialBuild<N>::sweep(TaskBins<N>& bins, const BinPlan<N>& plan) const {
    const int binCount = plan.binCount;
    BestPlane best;
    for (unsigned a = 0; a < N; ++a) {
        if (!plan.active[a]) continue;
        AxisBins& axisBins = bins.axis[a];
        if (plan.mayClip) {
            // A reference whose parts vanished may have grown a box of a plane before it was marked; only
            // planes with counted references pass their boxes on.
            for (int k = 1; k <= binCount; ++k) {
                if (axisBins.countStart[k - 1] != 0) {
                    axisBins.countStart[k] += axisBins.countStart[k - 1];
                    axisBins.leftBox[k].grow(axisBins.leftBox[k - 1]);
                }
            }
            for (int k = binCount; k >= 1; --k) {
                if (axisBins.countEnd[k] != 0) {
                    axisBins.countEnd[k - 1] += axisBins.countEnd[k];
                    axisBins.rightBox[k - 1].grow(axisBins.rightBox[k]);
                }
            }
        } else {
            // Centroid bins: an empty bin holds the empty box, which grows nothing.
            for (int k = 1; k <= binCount; ++k) {
                axisBins.countStart[k] += axisBins.countStart[k - 1];
                axisBins.leftBox[k].grow(axisBins.leftBox[k - 1]);
            }
            for (int k = binCount; k >= 1; --k) {
                axisBins.countEnd[k - 1] += axisBins.countEnd[k];
                axisBins.rightBox[k - 1].grow(axisBins.rightBox[k]);
            }
        }
        for (int k = 1; k < binCount; ++k) {
            const int32_t nl = axisBins.countStart[k];
            const int32_t nr = axisBins.countEnd[k];
            const float leftCost = nl != 0 ? static_cast<float>(nl) * binArea<N>(axisBins.leftBox[k]) : 0.0f;
            const float rightCost = nr != 0 ? static_cast<float>(nr) * binArea<N>(axisBins.rightBox[k]) : 0.0f;
            const float cost = leftCost + rightCost;
            if (cost < best.cost) {
                best.cost = cost;
                best.axis = static_cast<int>(a);
                best.plane = k;
                best.left = nl;
                best.right = nr;
                best.leftBox = axisBins.leftBox[k];
                best.rightBox = axisBins.rightBox[k];
            }
        }
    }
    return best;
}

template <unsigned N>
bool SpatialBuild<N>::processNode(const Task& task, Task (&children)[2]) {
    Record& record = mRecords[task.record];
    if (canceled()) return false;

    const int c = task.count;
    const Box<N>& b = task.box;
    BinPlan<N> plan;
    plan.binCount = c <= 8 ? 2 * std::max(c, 1) : kMaxBins;
    const int binCount = plan.binCount;
    const float binCountF = static_cast<float>(binCount);
    const float alpha = c == 0 ? 1.0f : std::min(1.0f, 30.0f / static_cast<float>(c));
    const float toleranceFactor = alpha * alpha;
    plan.mayClip = toleranceFactor < 1.0f;
    float extent[N];
    float largest = 0.0f;
    for (unsigned a = 0; a < N; ++a) {
        extent[a] = b.max[a] - b.min[a];
        largest = std::max(largest, extent[a]);
    }
    for (unsigned a = 0; a < N; ++a) {
        plan.active[a] = !(extent[a] < 0.01f * largest);
        plan.boxMin[a] = b.min[a];
        plan.scale[a] = 0.0f;
        plan.tolerance[a] = 0.0f;
        if (!plan.active[a]) continue;
        for (int k = 0; k < binCount; ++k)
            plan.pos[a][k] = b.min[a] + static_cast<float>(k) * extent[a] / binCountF;
        plan.pos[a][binCount] = b.max[a];
        const float tolerance = toleranceFactor * extent[a];
        plan.tolerance[a] = tolerance;
        for (int k = 0; k <= binCount; ++k) {
            plan.lo[a][k] = plan.pos[a][k] - tolerance;
            plan.hi[a][k] = plan.pos[a][k] + tolerance;
        }
        // Past the last plane the masks read entries that no answer depends on; keep them defined.
        for (int k = binCount + 1; k < kMaxBins + 4; ++k) {
            plan.lo[a][k] = plan.lo[a][binCount];
            plan.hi[a][k] = plan.hi[a][binCount];
        }
        plan.scale[a] = std::min(devicedata::kBoxEmptyValue, binCountF / std::max(extent[a], 1.17549435e-38f));
    }

    // The overlap test: where the best split of the references by centroid alone leaves children that
    // overlap by no more than a small share of the node's area, clipping could not win much, and the node
    // is divided by centroid binning as nodes of 30 references are; elsewhere the planes search clipped
    // parts as well, by the tolerance.
    TaskBins<N> bins;
    BestPlane best;
    if (plan.mayClip) {
        BinPlan<N> centroids = plan;
        centroids.mayClip = false;
        if (!binNode(task, centroids, bins)) return false;
        best = sweep(bins, centroids);
        const detail::BinBox overlap = detail::intersect(best.leftBox, best.rightBox);
        const bool overlaps = best.plane > 0 && best.left != 0 && best.right != 0 &&
                              (_mm_movemask_ps(_mm_cmpgt_ps(overlap.lo, overlap.hi)) & ((1 << N) - 1)) == 0 &&
                              binArea<N>(overlap) > kOverlapShare * boxArea(b);
        if (overlaps) {
            if (!binNode(task, plan, bins)) return false;
            best = sweep(bins, plan);
        }
    } else {
        if (!binNode(task, plan, bins)) return false;
        best = sweep(bins, plan);
    }
    const float bestCost = best.cost;
    const int bestAxis = best.axis;
    const int bestPlane = best.plane;
    int32_t leftCount = best.left;
    int32_t rightCount = best.right;
    const detail::BinBox bestLeft = best.leftBox;
    const detail::BinBox bestRight = best.rightBox;
    Reference* refs = task.references;

    // m: the references that still have a part on the chosen axis. With a plane chosen, the axis's bins
    // counted exactly those (each once, in countStart); without one, they are counted here.
    const unsigned axis = static_cast<unsigned>(bestAxis);
    int32_t m = 0;
    if (bestPlane > 0) {
        m = bins.axis[axis].countStart[binCount];
    } else {
        for (int i = 0; i < c; ++i) m += refs[i].firstBin[axis] >= 0 ? 1 : 0;
    }

    const bool isRoot = task.parent < 0;
    int32_t total = leftCount + rightCount;
    bool split = static_cast<float>(m) - bestCost / boxArea(b) > 2.0f && m >= 2 && task.depth <= 24 &&
                 leftCount != 0 && rightCount != 0 &&
                 !(leftCount == m && rightCount == m && task.depth >= 9);
    // The root is always split, unless nothing is left to divide: then it stays one leaf.
    if (isRoot) split = m > 0 && total > 0;
    if (!split) {
        // The leaf lists its kept references in slice order.
        if (m < c) {
            int32_t kept = 0;
            for (int i = 0; i < c; ++i)
                if (refs[i].firstBin[axis] >= 0) {
                    if (kept != i) refs[kept] = refs[i];
                    ++kept;
                }
        }
        record.leafItems = refs;
        record.leafCount = m;
        record.state = Record::kLeaf;
        return false;
    }

    if (leftCount == 0) logWarning("%s", kLeftCountZeroWarning);
    if (rightCount == 0) logWarning("%s", kRightCountZeroWarning);

    // The children are written into the partner array, or into a new pair when they outgrow the slice.
    int32_t capacity = task.capacity;
    Reference* target = task.spare;
    Reference* spare = task.references;
    if (total > capacity) {
        capacity = static_cast<int32_t>(static_cast<float>(total) * 1.3f);
        target = newArrayPair(static_cast<size_t>(capacity), spare);
    }
    const auto leftCapacity =
        static_cast<int32_t>(static_cast<int64_t>(capacity) * leftCount / static_cast<int64_t>(total));
    const SplitPlane plane{axis, bestPlane, plan.pos[axis][bestPlane]};
    if (c >= kParallelCount) {
        const int chunkCount = (c + kChunk - 1) / kChunk;
        mExecutor->scanChunks<SideCounts>(
            chunkCount,
            [&](int chunk) {
                const int begin = chunk * kChunk;
                return countSides(refs, begin, std::min(c, begin + kChunk), plane);
            },
            [&](int chunk, const SideCounts& before) {
                const int begin = chunk * kChunk;
                distribute(refs, begin, std::min(c, begin + kChunk), plane, target + before.left,
                           target + leftCapacity + before.right);
            });
    } else {
        distribute(refs, 0, c, plane, target, target + leftCapacity);
    }

    Box<N> leftBox = detail::toBox<N>(bestLeft);
    Box<N> rightBox = detail::toBox<N>(bestRight);
    if (leftCount == 0) std::fill(leftBox.min, leftBox.min + N, 0.0f);
    if (rightCount == 0) std::fill(rightBox.min, rightBox.min + N, 0.0f);
    const int32_t childRecords = detail::addChildRecords(mRecords);
    record.childBox[0] = leftBox;
    record.childBox[1] = rightBox;
    record.childRecord[0] = childRecords;
    record.childRecord[1] = childRecords + 1;
    record.firstQueued = 0;
    record.state = Record::kInner;

    children[0] = {leftCount, leftCapacity, target, spare, leftBox, task.depth + 1, task.record, 0, childRecords};
    children[1] = {rightCount,       capacity - leftCapacity, target + leftCapacity, spare + leftCapacity,
                   rightBox,         task.depth + 1,          task.record,           1,
                   childRecords + 1};
    return true;
}

template <unsigned N>
void SpatialBuild<N>::runTask(Task task) {
    Task waiting[kStackSize];
    int waitingCount = 0;
    size_t leafItems = 0;  // added to the build's count once, when the task ends
    for (;;) {
        Task children[2];
        if (processNode(task, children)) {
            if (children[1].count >= kSpawnCount || waitingCount == kStackSize)
                schedule(children[1]);
            else
                waiting[waitingCount++] = children[1];
            task = children[0];
            continue;
        }
        const Record& record = mRecords[static_cast<size_t>(task.record)];
        if (record.state == Record::kLeaf) leafItems += static_cast<size_t>(record.leafCount);
        if (waitingCount == 0) break;
        task = waiting[--waitingCount];
    }
    mLeafItemCount.fetch_add(leafItems, std::memory_order_relaxed);
}

template <unsigned N>
void SpatialBuild<N>::gatherLeafItemIds(detail::BuildExecutor& executor, std::unique_ptr<int32_t[]>& ids) {
    const size_t recordCount = mRecords.size();
    const int chunks = static_cast<int>((recordCount + kRecordChunk - 1) / kRecordChunk);
    ids = std::make_unique_for_overwrite<int32_t[]>(std::max<size_t>(mLeafItemCount.load(), 1));
    int32_t* out = ids.get();
    // Each chunk counts its leaves' items, takes that many places and fills them from its records, still in
    // cache; the places' order does not matter, as every leaf keeps its own start.
    std::atomic<size_t> cursor{0};
    executor.runToCompletion([&] {
        executor.forChunks(chunks, [&](int chunk) {
            const size_t first = static_cast<size_t>(chunk) * kRecordChunk;
            const size_t end = std::min(recordCount, first + kRecordChunk);
            size_t items = 0;
            for (size_t r = first; r < end; ++r)
                if (mRecords[r].state == Record::kLeaf) items += static_cast<size_t>(mRecords[r].leafCount);
            size_t at = cursor.fetch_add(items, std::memory_order_relaxed);
            for (size_t r = first; r < end; ++r) {
                Record& record = mRecords[r];
                if (record.state != Record::kLeaf) continue;
                record.leafIdStart = static_cast<int32_t>(at);
                for (int32_t k = 0; k < record.leafCount; ++k)
                    out[at++] = static_cast<int32_t>(record.leafItems[k].primitive->reference());
                record.leafItems = nullptr;  // its array goes next
            }
        });
    });
}

template <unsigned N>
bool SpatialBuild<N>::run(const CompiledPrimitive<N>* const* primitives, size_t n) {
    if (n == 0) return true;
    const auto reserveBits = static_cast<int>(std::log(0.5 * static_cast<double>(n)) / std::log(2.0) + 1.0);
    const size_t reserve = size_t{2} << std::max(reserveBits, 0);
    detail::reserveLarge(mTarget.nodes, reserve);
    detail::reserveLarge(mTarget.leafIds, reserve);

    const auto capacity = static_cast<int32_t>(static_cast<float>(n) * 1.3f);
    Reference* spare = nullptr;
    Reference* refs = newArrayPair(static_cast<size_t>(capacity), spare);
    const unsigned workers = builderWorkerCount(std::min<unsigned>(static_cast<unsigned>(n / 500 + 1), 8u));
    detail::BuildExecutor executor(workers);

    // The references, in list order, of the primitives with a usable box (left out: boxes without area,
    // and boxes with an infinite or NaN bound, whose planes would be meaningless and would misplace every
    // other primitive of the mesh). Chunks take their boxes into the partner array in parallel, then
    // pack the kept ones; the root box merges the chunks' boxes in chunk order.
    const int fillChunks = static_cast<int>((n + kChunk - 1) / kChunk);
    std::vector<int32_t> keptBefore(static_cast<size_t>(fillChunks) + 1, 0);
    std::vector<Box<N>> chunkBoxes(static_cast<size_t>(fillChunks), Box<N>::empty());
    const auto chunkEnd = [n](int chunk) { return std::min(n, static_cast<size_t>(chunk + 1) * kChunk); };
    executor.runToCompletion([&] {
        executor.forChunks(fillChunks, [&](int chunk) {
            int32_t kept = 0;
            Box<N>& chunkBox = chunkBoxes[static_cast<size_t>(chunk)];
            for (size_t i = static_cast<size_t>(chunk) * kChunk; i < chunkEnd(chunk); ++i) {
                Box<N> box;
                primitives[i]->bounds(box);
                if (!(boxArea(box) > 0.0f) || !isFiniteBox(box)) {
                    spare[i].primitive = nullptr;
                    continue;
                }
                spare[i] = {primitives[i], box, {0, 0, 0}, {0, 0, 0}};
                growByBox(chunkBox, box);
                ++kept;
            }
            keptBefore[static_cast<size_t>(chunk) + 1] = kept;
        });
    });
    Box<N> rootBox = Box<N>::empty();
    for (int chunk = 0; chunk < fillChunks; ++chunk) {
        keptBefore[static_cast<size_t>(chunk) + 1] += keptBefore[static_cast<size_t>(chunk)];
        growByBox(rootBox, chunkBoxes[static_cast<size_t>(chunk)]);
    }
    const int32_t count = keptBefore.back();
    executor.runToCompletion([&] {
        executor.forChunks(fillChunks, [&](int chunk) {
            Reference* out = refs + keptBefore[static_cast<size_t>(chunk)];
            for (size_t i = static_cast<size_t>(chunk) * kChunk; i < chunkEnd(chunk); ++i)
                if (spare[i].primitive) *out++ = spare[i];
        });
    });
    mTarget.bounds = rootBox;
    mTarget.kind = kPrimitiveHierarchy;
    mTarget.leafSize = 5;
    mTarget.medianLeafSize = 15;
    if (count == 0) return true;

    mRecords.grow_by(1);
    const Task root{count, capacity, refs, spare, rootBox, 1, -1, 0, 0};
    mExecutor = &executor;
    executor.runToCompletion([this, root] { runTask(root); });
    mExecutor = nullptr;
    if (canceled()) return false;

    // The leaves' ids, which read every primitive, are gathered first: then the reference arrays, the
    // build's largest tables, are freed before the node and id tables are written. The nodes are numbered
    // level by level and the leaves' ids filled in chunks, both on the build's workers.
    std::unique_ptr<int32_t[]> leafItemIds;
    gatherLeafItemIds(executor, leafItemIds);
    mArrays.clear();
    mArrays.shrink_to_fit();
    size_t entries = 0;
    std::vector<detail::LeafSlot<N, Reference>> leaves;
    auto& nodes = mTarget.nodes;
    const size_t nodeCount = mRecords.size() / 2;
    if (nodeCount <= nodes.capacity())
        executor.runToCompletion([&] { prefault(executor, nodes.data(), nodeCount * sizeof(nodes[0])); });
    if (!detail::numberRecordsLaidOut<N, Reference>(
            mRecords, nodes, entries, leaves,
            [](const Record& record) {
                return record.leafCount == 0 ? size_t{0} : static_cast<size_t>(record.leafCount) + 1;
            },
            executor))
        return false;
    auto& leafIds = mTarget.leafIds;
    const auto leafCount = static_cast<int>(leaves.size());
    executor.runToCompletion([&] {
        if (entries <= leafIds.capacity()) prefault(executor, leafIds.data(), entries * sizeof(int32_t));
        leafIds.resize(entries);
        executor.forChunks((leafCount + kLeafChunk - 1) / kLeafChunk, [&](int chunk) {
            const int end = std::min(leafCount, (chunk + 1) * kLeafChunk);
            for (int i = chunk * kLeafChunk; i < end; ++i) {
                const Record& record = *leaves[static_cast<size_t>(i)].record;
                int32_t* ids = leafIds.data() + leaves[static_cast<size_t>(i)].start;
                std::copy_n(leafItemIds.get() + record.leafIdStart, record.leafCount, ids);
                ids[record.leafCount] = devicedata::kLeafEnd;
            }
        });
    });
    return true;
}

}  // namespace

template <unsigned N>
bool SBxHBuilder<N>::build(Bxh<N>& target, const CompiledPrimitive<N>* const* primitives, size_t count) {
    SpatialBuild<N> build(target);
    return build.run(primitives, count);
}

template class SBxHBuilder<3u>;
template class SBxHBuilder<2u>;

}  // namespace geometry
