// The spatial-split hierarchy builder (see SBxHBuilder.h). Each task bins its references on every usable
// axis at once (in parallel for large nodes), picks the cheapest plane, clips the references that straddle
// it and hands proportional slices of its reference array to its two children.
#include "geometry/SBxHBuilder.h"


#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "BinBox.h"
#include "BuildRecords.h"
#include "BuildExecutor.h"
#include "foundation/Cancelable.h"
#include "foundation/Log.h"

namespace geometry {
namespace {

constexpr int kMaxBins = 16;
constexpr int kParallelBinningCount = 16384;
constexpr int kParallelBinningGrain = 4096;
constexpr int kPrefetchDistance = 12;

template <unsigned N>
inline bool isFiniteBox(const Box<N>& box) {
    for (unsigned a = 0; a < N; ++a)
        if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a])) return false;
    return true;
}

// Per-axis bins of one task: B + 1 entries each.
template <unsigned N>
struct AxisBins {
    int32_t countStart[kMaxBins + 1];
    int32_t countEnd[kMaxBins + 1];
    detail::BinBox leftBox[kMaxBins + 1];
    detail::BinBox rightBox[kMaxBins + 1];
};

template <unsigned N>
struct TaskBins {
    AxisBins<N> axis[N];

    void clear(int binCount) {
        for (unsigned a = 0; a < N; ++a)
            for (int k = 0; k <= binCount; ++k) {
                axis[a].countStart[k] = 0;
                axis[a].countEnd[k] = 0;
                axis[a].leftBox[k] = detail::BinBox::empty();
                axis[a].rightBox[k] = detail::BinBox::empty();
            }
    }
    void add(const TaskBins& other, int binCount) {
        for (unsigned a = 0; a < N; ++a)
            for (int k = 0; k <= binCount; ++k) {
                axis[a].countStart[k] += other.axis[a].countStart[k];
                axis[a].countEnd[k] += other.axis[a].countEnd[k];
                axis[a].leftBox[k].grow(other.axis[a].leftBox[k]);
                axis[a].rightBox[k].grow(other.axis[a].rightBox[k]);
            }
    }
};

// The planes of one task on every axis.
template <unsigned N>
struct BinPlan {
    int binCount;
    bool active[N];
    float pos[N][kMaxBins + 1];
    float lo[N][kMaxBins + 1];
    float hi[N][kMaxBins + 1];
    float scale[N];
    float boxMin[N];
    float tolerance[N];
    // False when the tolerance is the whole extent (30 references or fewer): nothing is ever clipped.
    bool mayClip;
};

template <unsigned N>
class SpatialBuild {
public:
    using Reference = SBxHReference<N>;
    using Task = SBxHTask<N>;
    using Records = detail::BuildRecords<N, Reference>;
    using Record = detail::BuildRecord<N, Reference>;

    explicit SpatialBuild(Bxh<N>& target) : mTarget(target), mCancelFlag(target.cancelFlag) {}

    bool run(const CompiledPrimitive<N>* const* primitives, size_t n);

private:
    bool canceled() const { return Cancelable::isRaised(mCancelFlag); }

    Reference* newArray(size_t slots) {
        auto array = std::make_unique<Reference[]>(slots);
        Reference* raw = array.get();
        std::lock_guard<std::mutex> guard(mArraysLock);
        mArrays.push_back(std::move(array));
        return raw;
    }

    void schedule(const Task& task) {
        mExecutor->spawn([this, task] { processTask(task); });
    }

    // Bins references [begin, end) into bins; false when the cancel flag was seen.
    bool binRange(Reference* refs, int begin, int end, const BinPlan<N>& plan, TaskBins<N>& bins) const;
    void processTask(const Task& task);

    Bxh<N>& mTarget;
    const bool* mCancelFlag;
    Records mRecords;
    std::mutex mArraysLock;
    std::vector<std::unique_ptr<Reference[]>> mArrays;
    detail::BuildExecutor* mExecutor = nullptr;
};

template <unsigned N>
bool SpatialBuild<N>::binRange(Reference* refs, int begin, int end, const BinPlan<N>& plan,
                               TaskBins<N>& bins) const {
    const int binCount = plan.binCount;
    for (int i = begin; i < end; ++i) {
        if (canceled()) return false;
        // Splitting reads the primitive, which lies anywhere in memory: fetch it ahead of time.
        if (i + kPrefetchDistance < end && plan.mayClip) {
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
        for (unsigned a = 0; a < N; ++a) {
            if (!plan.active[a]) continue;
            AxisBins<N>& axisBins = bins.axis[a];
            const float centroidBin = ((r.box.min[a] + r.box.max[a]) * 0.5f - plan.boxMin[a]) * plan.scale[a];
            int start = 0;
            if (centroidBin >= static_cast<float>(binCount - 1))
                start = binCount - 1;
            else if (centroidBin > 0.0f)
                start = static_cast<int>(centroidBin);
            // first: the largest plane k <= start with lo[k] <= min; last: the smallest k > start with
            // hi[k] >= max. Both tables grow with k, so start from the plane nearest the answer.
            const float* lo = plan.lo[a];
            const float* hi = plan.hi[a];
            const float rmin = r.box.min[a];
            const float rmax = r.box.max[a];
            int first = start;
            if (!(lo[first] <= rmin)) {
                const float guess = (rmin + plan.tolerance[a] - plan.boxMin[a]) * plan.scale[a];
                first = guess >= static_cast<float>(start) ? start : (guess > 0.0f ? static_cast<int>(guess) : 0);
                while (first < start && lo[first + 1] <= rmin) ++first;
                while (first > 0 && !(lo[first] <= rmin)) --first;
            }
            int last = start + 1;
            if (!(hi[last] >= rmax) && last < binCount) {
                const float guess = std::ceil((rmax - plan.tolerance[a] - plan.boxMin[a]) * plan.scale[a]);
                last = guess <= static_cast<float>(start + 1)
                           ? start + 1
                           : (guess < static_cast<float>(binCount) ? static_cast<int>(guess) : binCount);
                while (last > start + 1 && hi[last - 1] >= rmax) --last;
                while (last < binCount && !(hi[last] >= rmax)) ++last;
            }
            if (last - first >= 2) {
                for (int k = first + 1; k < last; ++k) {
                    Box<N> leftPart, rightPart;
                    r.primitive->splitBounds(a, plan.pos[a][k], leftPart, rightPart);
                    const detail::BinBox left = detail::intersect(detail::toBinBox(leftPart), box);
                    const detail::BinBox right = detail::intersect(detail::toBinBox(rightPart), box);
                    const bool leftUsable = detail::isUsable<N>(left);
                    const bool rightUsable = detail::isUsable<N>(right);
                    if (!leftUsable && !rightUsable) {
                        r.firstBin[a] = -1;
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
            }
            if (r.firstBin[a] >= 0) {
                axisBins.rightBox[first].grow(box);
                axisBins.leftBox[last].grow(box);
                ++axisBins.countStart[first + 1];
                ++axisBins.countEnd[last - 1];
                r.firstBin[a] = first;
                r.endBin[a] = last;
            }
        }
    }
    return true;
}

template <unsigned N>
void SpatialBuild<N>::processTask(const Task& task) {
    Record& record = mRecords[task.record];
    if (canceled()) return;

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
        plan.scale[a] = std::min(devicedata::kBoxEmptyValue, binCountF / std::max(extent[a], 1.17549435e-38f));
    }

    // Binning.
    Reference* refs = task.references;
    TaskBins<N> bins;
    // Large nodes are binned in fixed chunks merged in a fixed order, so the bins do not depend on the
    // number of workers (not even in the sign of a zero).
    if (c >= kParallelBinningCount) {
        const int chunkCount = (c + kParallelBinningGrain - 1) / kParallelBinningGrain;
        std::vector<TaskBins<N>> chunkBins(static_cast<size_t>(chunkCount));
        std::atomic<bool> complete{true};
        mExecutor->forChunks(chunkCount, [&](int chunk) {
            TaskBins<N>& own = chunkBins[static_cast<size_t>(chunk)];
            own.clear(binCount);
            const int begin = chunk * kParallelBinningGrain;
            if (!binRange(refs, begin, std::min(c, begin + kParallelBinningGrain), plan, own))
                complete.store(false, std::memory_order_relaxed);
        });
        if (!complete.load()) return;
        bins = chunkBins[0];
        for (int chunk = 1; chunk < chunkCount; ++chunk) bins.add(chunkBins[static_cast<size_t>(chunk)], binCount);
    } else {
        bins.clear(binCount);
        if (!binRange(refs, 0, c, plan, bins)) return;
    }

    // Sweeps and plane costs, axes in order.
    float bestCost = 1e30f;
    int bestAxis = 0;
    int bestPlane = 0;
    int32_t leftCount = 0;
    int32_t rightCount = 0;
    Box<N> bestLeft = Box<N>::empty();
    Box<N> bestRight = Box<N>::empty();
    for (unsigned a = 0; a < N; ++a) {
        if (!plan.active[a]) continue;
        AxisBins<N>& axisBins = bins.axis[a];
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
        for (int k = 1; k < binCount; ++k) {
            const int32_t nl = axisBins.countStart[k];
            const int32_t nr = axisBins.countEnd[k];
            const Box<N> leftBox = detail::toBox<N>(axisBins.leftBox[k]);
            const Box<N> rightBox = detail::toBox<N>(axisBins.rightBox[k]);
            const float leftCost = nl != 0 ? static_cast<float>(nl) * boxArea(leftBox) : 0.0f;
            const float rightCost = nr != 0 ? static_cast<float>(nr) * boxArea(rightBox) : 0.0f;
            const float cost = leftCost + rightCost;
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = static_cast<int>(a);
                bestPlane = k;
                leftCount = nl;
                rightCount = nr;
                bestLeft = leftBox;
                bestRight = rightBox;
            }
        }
    }

    // Keep the references that still have a part on the chosen axis, counting those that straddle its plane.
    const unsigned axis = static_cast<unsigned>(bestAxis);
    const auto straddles = [&](const Reference& r) {
        return r.firstBin[axis] < bestPlane && bestPlane < r.endBin[axis];
    };
    int32_t m = 0;
    int32_t straddling = 0;
    for (int i = 0; i < c; ++i)
        if (refs[i].firstBin[axis] >= 0) {
            straddling += straddles(refs[i]) ? 1 : 0;
            if (m != i) refs[m] = refs[i];
            ++m;
        }

    const bool isRoot = task.parent < 0;
    int32_t total = leftCount + rightCount;
    bool split = static_cast<float>(m) - bestCost / boxArea(b) > 2.0f && m >= 2 && task.depth <= 24 &&
                 leftCount != 0 && rightCount != 0 &&
                 !(leftCount == m && rightCount == m && task.depth >= 9);
    // The root is always split, unless nothing is left to divide: then it stays one leaf.
    if (isRoot) split = m > 0 && total > 0;
    if (!split) {
        record.leafItems = refs;
        record.leafCount = m;
        record.state = Record::kLeaf;
        return;
    }

    if (leftCount == 0) logWarning("%s", kLeftCountZeroWarning);
    if (rightCount == 0) logWarning("%s", kRightCountZeroWarning);

    // The slice must hold every kept reference and the right copy of each straddling one.
    total = m + straddling;

    int32_t capacity = task.capacity;
    if (total > capacity) {
        const auto slots = static_cast<int32_t>(static_cast<float>(total) * 1.3f);
        Reference* grown = newArray(static_cast<size_t>(slots));
        std::copy(refs, refs + m, grown);
        refs = grown;
        capacity = slots;
    }

    if (total > m) {
        const float position = static_cast<float>(bestPlane) * extent[axis] / binCountF + b.min[axis];
        int32_t end = m;
        for (int32_t i = 0; i < m; ++i) {
            Reference& r = refs[i];
            if (!straddles(r)) continue;
            Box<N> left, right;
            r.primitive->splitBounds(axis, position, left, right);
            Reference copy = r;
            r.box = intersectBoxes(left, r.box);
            r.endBin[axis] = bestPlane;
            copy.box = intersectBoxes(right, copy.box);
            copy.firstBin[axis] = bestPlane;
            refs[end++] = copy;
        }
    }

    int32_t front = 0;
    int32_t back = total;
    while (front < back) {
        if (refs[front].firstBin[axis] < bestPlane) {
            ++front;
        } else {
            --back;
            std::swap(refs[front], refs[back]);
        }
    }
    leftCount = front;
    rightCount = total - front;

    const auto leftCapacity =
        static_cast<int32_t>(static_cast<int64_t>(capacity) * leftCount / static_cast<int64_t>(total));
    for (int32_t i = leftCount; i < leftCapacity; ++i) refs[i + rightCount] = refs[i];

    if (leftCount == 0) std::fill(bestLeft.min, bestLeft.min + N, 0.0f);
    if (rightCount == 0) std::fill(bestRight.min, bestRight.min + N, 0.0f);
    const int32_t children = detail::addChildRecords(mRecords);
    record.childBox[0] = bestLeft;
    record.childBox[1] = bestRight;
    record.childRecord[0] = children;
    record.childRecord[1] = children + 1;
    record.firstQueued = 0;
    record.state = Record::kInner;

    schedule({leftCount, leftCapacity, refs, bestLeft, task.depth + 1, task.record, 0, children});
    schedule({rightCount, capacity - leftCapacity, refs + leftCapacity, bestRight, task.depth + 1, task.record, 1,
              children + 1});
}

template <unsigned N>
bool SpatialBuild<N>::run(const CompiledPrimitive<N>* const* primitives, size_t n) {
    if (n == 0) return true;
    const auto reserveBits = static_cast<int>(std::log(0.5 * static_cast<double>(n)) / std::log(2.0) + 1.0);
    const size_t reserve = size_t{2} << std::max(reserveBits, 0);
    mTarget.nodes.reserve(reserve);
    mTarget.leafIds.reserve(reserve);

    const auto capacity = static_cast<int32_t>(static_cast<float>(n) * 1.3f);
    Reference* refs = newArray(static_cast<size_t>(capacity));
    Box<N> rootBox = Box<N>::empty();
    int32_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        Box<N> box;
        primitives[i]->bounds(box);
        // Left out: boxes without area, and boxes with an infinite or NaN bound, whose planes would be
        // meaningless and would misplace every other primitive of the mesh.
        if (!(boxArea(box) > 0.0f) || !isFiniteBox(box)) continue;
        refs[count++] = {primitives[i], box, {0, 0, 0}, {0, 0, 0}};
        growByBox(rootBox, box);
    }
    mTarget.bounds = rootBox;
    mTarget.kind = kPrimitiveHierarchy;
    mTarget.leafSize = 5;
    mTarget.medianLeafSize = 15;
    if (count == 0) return true;

    mRecords.grow_by(1);
    const Task root{count, capacity, refs, rootBox, 1, -1, 0, 0};
    const unsigned workers = builderWorkerCount(std::min<unsigned>(static_cast<unsigned>(n / 500 + 1), 8u));
    detail::BuildExecutor executor(workers);
    mExecutor = &executor;
    executor.runToCompletion([this, root] { processTask(root); });
    mExecutor = nullptr;
    if (canceled()) return false;

    auto& leafIds = mTarget.leafIds;
    return detail::numberRecords<N, Reference>(mRecords, mTarget.nodes, [&leafIds](const Record& record) {
        if (record.leafCount == 0) return int32_t{-1};
        const auto start = static_cast<int32_t>(leafIds.size());
        for (int32_t i = 0; i < record.leafCount; ++i)
            leafIds.push_back(static_cast<int32_t>(record.leafItems[i].primitive->reference()));
        leafIds.push_back(devicedata::kLeafEnd);
        return ~start;
    });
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
