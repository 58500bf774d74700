// The top-level hierarchy builder (see TopLevelBxHBuilder.h).
#include "geometry/TopLevelBxHBuilder.h"


#include <algorithm>
#include <cmath>
#include <vector>

#include "BinBox.h"
#include "BuildRecords.h"
#include "BuildExecutor.h"

namespace geometry {
namespace {

// Builds a bounding hierarchy over an array of boxes and writes it into the target as nodes and
// leaf ids. The constructor does all the work through run, which copies the boxes into one entry
// array, seeds one or two jobs and lets an executor work them off. Each job covers a range of that
// array and either turns its record into a leaf or partitions the range in place and schedules two
// child jobs. Pending jobs cover disjoint ranges and fill different records, so they touch the
// shared array without locking. Only after all jobs have ended, and only if nothing was cancelled,
// are the records turned into nodes.
constexpr int kBinCount = 8;
constexpr int kTopLevelBinningCount = 32768;
constexpr int kTopLevelBinningGrain = 8192;

// Sum of the box's extents over all axes, in axis order.
template <unsigned N>
inline float extentSum(const Box<N>& box) {
    // Callers compare this sum with single extents, so it is a length, not an area or a volume.
    float sum = box.max[0] - box.min[0];
    for (unsigned a = 1; a < N; ++a) sum = sum + (box.max[a] - box.min[a]);
    return sum;
}

// The longest axis of the box; ties go to the lower axis.
inline unsigned medianAxis(const Box<3>& box) {
    const float ex = box.max[0] - box.min[0];
    const float ey = box.max[1] - box.min[1];
    const float ez = box.max[2] - box.min[2];
    unsigned axis = ey > ex ? 1 : 0;
    if (ez > std::max(ex, ey)) axis = 2;
    return axis;
}

inline unsigned medianAxis(const Box<2>& box) {
    return box.max[1] - box.min[1] > box.max[0] - box.min[0] ? 1 : 0;
}

}  // namespace

template <typename BxhType>
struct TopLevelBxHBuilder<BxhType>::Build {
    // Derives the dimension from the size of the box, which must hold nothing but its two float
    // corners: 24 / 8 gives 3 and 16 / 8 gives 2. Padding in the box type would give a wrong N.
    static constexpr unsigned N = sizeof(BoxType) / (2 * sizeof(float));
    using Records = detail::BuildRecords<N, Entry>;
    using Record = detail::BuildRecord<N, Entry>;

    // The half-open range first to end of entries, the box its bins are laid over, and the index
    // of the record the job must fill.
    struct Job {
        int32_t first;
        int32_t end;
        BoxType box;
        int32_t record;
    };

    struct AxisBins {
        int32_t count[kBinCount];
        detail::BinBox box[kBinCount];
    };
    struct Bins {
        AxisBins axis[N];
        // False once a cancel cut the counting short; such bins must not be used to choose a
        // split.
        bool complete;
    };

    BxhType& target;
    const bool* cancelFlag;
    std::vector<Entry> entries;
    Records records;
    // Points to a local of run and is set only while jobs are running, so schedule must not be
    // called outside that time.
    detail::BuildExecutor* executor = nullptr;

    Build(BxhType& bxh) : target(bxh), cancelFlag(bxh.cancelFlag) {}

    bool canceled() const { return Cancelable::isRaised(cancelFlag); }

    void schedule(const Job& job) {
        // The job is captured by value because the caller's Job is often a temporary that is gone
        // before the task runs.
        executor->spawn([this, job] { processJob(job); });
    }

    // Gives the bin of the entry's centre as a float, not yet clamped. With a box from 0 to 4 the
    // scale is 2, so a centre of 1.5 gives 3, and a centre of 4 gives 8, one past the last bin.
    // Binning and partitioning must both use this function, or entries could land on the other
    // side of the plane than the one they were counted on.
    static float binPosition(const Entry& entry, unsigned a, float boxMin, float scale) {
        return std::floor(((entry.box.min[a] + entry.box.max[a]) * 0.5f - boxMin) * scale);
    }

    void clearBins(Bins& bins) const {
        for (unsigned a = 0; a < N; ++a)
            for (int k = 0; k < kBinCount; ++k) {
                bins.axis[a].count[k] = 0;
                bins.axis[a].box[k] = detail::BinBox::empty();
            }
        bins.complete = true;
    }

    void binEntries(int32_t begin, int32_t end, const bool* active, const BoxType& box, const float* scale,
                    Bins& bins) const {
        for (int32_t i = begin; i < end; ++i) {
            if (canceled()) {
                bins.complete = false;
                return;
            }
            const Entry& entry = entries[static_cast<size_t>(i)];
            const detail::BinBox entryBox = detail::toBinBox(entry.box);
            for (unsigned a = 0; a < N; ++a) {
                if (!active[a]) continue;
                const float position = binPosition(entry, a, box.min[a], scale[a]);
                int bin = 0;
                // Clamping happens on the float, before the cast, since casting a value outside
                // the int range is undefined. A NaN fails both tests and stays in bin 0, and the
                // partition step likewise keeps it on the left.
                if (position >= static_cast<float>(kBinCount - 1))
                    bin = kBinCount - 1;
                else if (position > 0.0f)
                    bin = static_cast<int>(position);
                ++bins.axis[a].count[bin];
                bins.axis[a].box[bin].grow(entryBox);
            }
        }
    }

    void makeLeaf(Record& record, const Job& job) {
        // The leaf points into the entry array instead of copying. This holds because the array is
        // not resized after run fills it and no later job reorders a leaf's range.
        record.leafItems = entries.data() + job.first;
        record.leafCount = job.end - job.first;
        record.state = Record::kLeaf;
    }

    void processJob(const Job& job) {
        Record& record = records[static_cast<size_t>(job.record)];
        // A cancelled job leaves its record unfilled. That is harmless because run returns before
        // it reads the records when the flag is raised.
        if (canceled()) return;
        const int32_t m = job.end - job.first;
        const BoxType& box = job.box;
        // The factor scales the leaf cost and both sides of a split alike, so it only changes the
        // weight of the fixed 10 added per split. That 10 equals 1 unit of area times entries at
        // factor 10, but 0.005 at factor 2000.
        const float costFactor = target.kind == kInstanceHierarchy ? 2000.0f : 10.0f;
        if (m <= target.leafSize) return makeLeaf(record, job);

        // The cost to beat grows with the square of the count, which strongly favours splitting.
        // For 10 entries, area 2 and factor 10 it is 2000, while two halves of 5 entries and area
        // 1 cost 50 + 10 + 50 = 110.
        float bestCost = boxArea(box) * costFactor * static_cast<float>(m) * static_cast<float>(m);
        int bestAxis = -1;
        int bestPlane = 0;

        bool active[N];
        float scale[N];
        const float sum = extentSum(box);
        bool anyActive = false;
        for (unsigned a = 0; a < N; ++a) {
            const float e = box.max[a] - box.min[a];
            // Skips flat axes and those shorter than a hundredth of the extent sum. With extents
            // 100, 1 and 0.5 the sum is 101.5, so only the first axis is binned. The scale of a
            // flat axis divides by zero, but it is not read while the axis is inactive.
            active[a] = !(e == 0.0f || sum > 100.0f * e);
            scale[a] = static_cast<float>(kBinCount) / e;
            anyActive = anyActive || active[a];
        }
        if (anyActive) {
            Bins bins;
            // Large jobs are binned in fixed chunks merged in a fixed order: the same bins for any worker count.
            if (m >= kTopLevelBinningCount) {
                // Rounds up, so 40000 entries give 5 chunks, the last one holding 7232.
                const int32_t chunkCount = (m + kTopLevelBinningGrain - 1) / kTopLevelBinningGrain;
                std::vector<Bins> chunkBins(static_cast<size_t>(chunkCount));
                executor->forChunks(chunkCount, [&](int32_t chunk) {
                    Bins& own = chunkBins[static_cast<size_t>(chunk)];
                    clearBins(own);
                    const int32_t begin = job.first + chunk * kTopLevelBinningGrain;
                    binEntries(begin, std::min(job.end, begin + kTopLevelBinningGrain), active, box, scale, own);
                });
                bins = chunkBins[0];
                for (size_t chunk = 1; chunk < chunkBins.size(); ++chunk) {
                    const Bins& other = chunkBins[chunk];
                    for (unsigned a = 0; a < N; ++a)
                        for (int k = 0; k < kBinCount; ++k) {
                            bins.axis[a].count[k] += other.axis[a].count[k];
                            bins.axis[a].box[k].grow(other.axis[a].box[k]);
                        }
                    bins.complete = bins.complete && other.complete;
                }
            } else {
                clearBins(bins);
                binEntries(job.first, job.end, active, box, scale, bins);
            }
            // Returns without a state for the record, as partial counts would give a split that
            // does not match the entries.
            if (!bins.complete) return;

            for (unsigned a = 0; a < N; ++a) {
                if (!active[a]) continue;
                const AxisBins& axisBins = bins.axis[a];
                // Prefix unions from the left and suffix unions from the right.
                int32_t leftCounts[kBinCount], rightCounts[kBinCount];
                BoxType leftBoxes[kBinCount], rightBoxes[kBinCount];
                detail::BinBox running = detail::BinBox::empty();
                int32_t runningCount = 0;
                for (int k = 0; k < kBinCount; ++k) {
                    running.grow(axisBins.box[k]);
                    runningCount += axisBins.count[k];
                    leftBoxes[k] = detail::toBox<N>(running);
                    leftCounts[k] = runningCount;
                }
                running = detail::BinBox::empty();
                runningCount = 0;
                for (int k = kBinCount - 1; k >= 0; --k) {
                    running.grow(axisBins.box[k]);
                    runningCount += axisBins.count[k];
                    rightBoxes[k] = detail::toBox<N>(running);
                    rightCounts[k] = runningCount;
                }
                // Plane j puts bins 0 to j on the left and the rest on the right, which gives 7
                // candidates per axis. Planes with an empty side are rejected by their counts, and
                // the strict comparison keeps the earlier axis and plane on a tie.
                for (int j = 0; j < kBinCount - 1; ++j) {
                    const int32_t nl = leftCounts[j];
                    const int32_t nr = rightCounts[j + 1];
                    const BoxType& left = leftBoxes[j];
                    const BoxType& right = rightBoxes[j + 1];
                    const float cost = (static_cast<float>(nl) * (costFactor * boxArea(left)) + 10.0f) +
                                       static_cast<float>(nr) * (costFactor * boxArea(right));
                    if (nl > 0 && nr > 0 && cost < bestCost) {
                        bestCost = cost;
                        bestAxis = static_cast<int>(a);
                        bestPlane = j;
                    }
                }
            }
        }

        int32_t middle = -1;
        if (bestAxis >= 0) {
            const auto a = static_cast<unsigned>(bestAxis);
            const float plane = static_cast<float>(bestPlane);
            int32_t front = job.first;
            int32_t back = job.end;
            // Partitions in place without keeping the order. After a swap front stays put, because
            // the entry brought in from the back has not been tested yet.
            while (front < back) {
                if (binPosition(entries[static_cast<size_t>(front)], a, box.min[a], scale[a]) > plane) {
                    --back;
                    std::swap(entries[static_cast<size_t>(front)], entries[static_cast<size_t>(back)]);
                } else {
                    ++front;
                }
            }
            if (front != job.first && front != job.end) middle = front;
        }
        if (middle < 0) {
            // Reached when no plane beat the leaf cost or no axis could be binned, for example
            // when all centres share one bin. Ranges up to medianLeafSize then become a leaf, and
            // larger ones are halved by count so that leaves stay bounded.
            if (m <= target.medianLeafSize) return makeLeaf(record, job);
            const unsigned a = medianAxis(box);
            middle = job.first + m / 2;
            // Only the two sides matter, so a full sort is not needed. The key min + max is twice
            // the centre, which orders the entries the same way.
            std::nth_element(entries.begin() + job.first, entries.begin() + middle, entries.begin() + job.end,
                             [a](const Entry& x, const Entry& y) {
                                 return x.box.min[a] + x.box.max[a] < y.box.min[a] + y.box.max[a];
                             });
        }

        // The child boxes are computed from the entries after the partition, so they are tight for
        // binned and median splits alike.
        detail::BinBox leftUnion = detail::BinBox::empty(), rightUnion = detail::BinBox::empty();
        for (int32_t i = job.first; i < middle; ++i) leftUnion.grow(detail::toBinBox(entries[static_cast<size_t>(i)].box));
        for (int32_t i = middle; i < job.end; ++i) rightUnion.grow(detail::toBinBox(entries[static_cast<size_t>(i)].box));
        const BoxType left = detail::toBox<N>(leftUnion);
        const BoxType right = detail::toBox<N>(rightUnion);
        // The two child records are adjacent, so one index names both. The record reference is
        // used after this call, so growing the records must not move existing ones.
        const int32_t children = detail::addChildRecords(records);
        record.childBox[0] = left;
        record.childBox[1] = right;
        record.childRecord[0] = children;
        record.childRecord[1] = children + 1;
        record.firstQueued = 0;
        record.state = Record::kInner;
        schedule({job.first, middle, left, children});
        schedule({middle, job.end, right, children + 1});
    }

    bool run(const BoxType* boxes, size_t count) {
        const auto n = static_cast<int32_t>(count);
        entries.resize(count);
        const float sceneArea = boxArea(target.bounds);
        int32_t small = 0;
        int32_t large = n;
        for (int32_t j = 0; j < n; ++j) {
            const BoxType& box = boxes[j];
            // Boxes with more than a third of the scene's area go to the back, so that they do not
            // inflate the boxes of the small ones. With 4 boxes of which box 1 is large, the order
            // becomes 0, 2, 3, 1.
            if (boxArea(box) > 0.333f * sceneArea)
                entries[static_cast<size_t>(--large)] = {box, static_cast<uint32_t>(j)};
            else
                entries[static_cast<size_t>(small++)] = {box, static_cast<uint32_t>(j)};
        }
        target.leafIds.reserve(count);

        records.grow_by(1);
        std::vector<Job> firstJobs;
        // When both groups exist the root is filled here and not by a job. Both children get the
        // full scene bounds, which are valid but loose; tight boxes start one level below.
        if (small > 0 && small < n) {
            const int32_t children = detail::addChildRecords(records);
            Record& root = records[0];
            root.childBox[0] = target.bounds;
            root.childBox[1] = target.bounds;
            root.childRecord[0] = children;
            root.childRecord[1] = children + 1;
            // The small group sits in child slot 1 but is queued first, hence 1 here, while
            // processJob queues slot 0 first and stores 0.
            root.firstQueued = 1;
            root.state = Record::kInner;
            firstJobs.push_back({0, small, target.bounds, children + 1});
            firstJobs.push_back({small, n, target.bounds, children});
        } else {
            firstJobs.push_back({0, n, target.bounds, 0});
        }

        // Asks for one worker per 500 boxes and at most 8, so 1200 boxes ask for 2 and fewer than
        // 500 ask for 0.
        const unsigned workers = builderWorkerCount(std::min<unsigned>(static_cast<unsigned>(count / 500), 8u));
        detail::BuildExecutor buildExecutor(workers);
        executor = &buildExecutor;
        buildExecutor.runToCompletion([this, &firstJobs] {
            for (const Job& job : firstJobs) schedule(job);
        });
        executor = nullptr;
        if (canceled()) return false;

        auto& leafIds = target.leafIds;
        return detail::numberRecords<N, Entry>(records, target.nodes, [&leafIds](const Record& record) {
            const auto start = static_cast<int32_t>(leafIds.size());
            for (int32_t i = 0; i < record.leafCount; ++i)
                leafIds.push_back(static_cast<int32_t>(record.leafItems[i].index));
            // The complement marks the last id of a leaf, and it works for id 0 too, as ~0 is -1.
            // Ids 4, 9, 2 appended at position 5 are stored as 4, 9, -3, and the leaf is returned
            // as ~5, which is -6.
            leafIds.back() = ~leafIds.back();
            return ~start;
        });
    }
};

template <typename BxhType>
TopLevelBxHBuilder<BxhType>::TopLevelBxHBuilder(BxhType& target, const BoxType* boxes, size_t count)
    : Cancelable(target.cancelFlag) {
    Build build(target);
    // False after a cancel or when numbering the records fails. The entries and records die with
    // the local build, so the target must not keep pointers into them.
    mCompleted = build.run(boxes, count);
}

template <typename BxhType>
TopLevelBxHBuilder<BxhType>::~TopLevelBxHBuilder() = default;

// The members are defined in this source file, so another hierarchy type needs its own
// instantiation here to link.
template class TopLevelBxHBuilder<Bxh<3u>>;
template class TopLevelBxHBuilder<Bxh<2u>>;

}  // namespace geometry
