// Voxel-grid volumes: finding the instances a ray crosses through the volume hierarchy, binding each to its
// volume medium (colours or ramps at the path's wavelengths), locating grid nodes in the flattened sparse
// grid, the node-by-node majorant walk, and the combined delta and ratio tracking.
#include "kernels/media/VoxelVolumes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "FreeFlightTracking.h"
#include "foundation/HalfFloat.h"
#include "kernels/sampling/PrimarySampleSampler.h"
#include "kernels/sampling/ZSobolSampler.h"
#include "shading/Material.h"
#include "shading/TextureEvaluation.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {
namespace {

using mediadetail::usableCoefficient;

// A reference word of the tree has two flag bits on top and a 30-bit index below. A word with
// neither flag points to the children of an inner node.
constexpr uint32_t kUniformBit = 0x40000000u, kBrickBit = 0x80000000u, kIndexMask = 0x3FFFFFFFu;
constexpr uint32_t kBrickVoxels = 512;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float axis(const Vec3f& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// The node of the grid that holds a brick cell: a region of `bricks` bricks per axis whose voxels all hold
// the floats at `index` (uniform; none: empty), or one brick of 512 voxels at `index`.
struct GridNode {
    enum Kind : uint8_t { empty, uniform, brick } kind = empty;
    // A region is 8 * bricks voxels wide on each axis. The walk uses this width to cross the
    // region in one step.
    uint32_t bricks = 1;
    uint32_t index = 0;
    int cell[3] = {0, 0, 0};  // the region's first brick cell
};

// The root entry of block (x, y, z) by binary search over the entries in ascending x, y, z; -1 when absent.
int64_t findRoot(const BoundVolume& v, const int32_t block[3]) {
    // Signed 64-bit bounds let an empty table work: with no entries hi starts at -1 and the loop
    // does not run.
    int64_t lo = 0, hi = int64_t(v.rootCount) - 1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        // Five header words come first, then four words per entry: the three block coordinates and
        // the reference to the block's node.
        const uint32_t* e = v.words + 5 + 4 * mid;
        int32_t c[3];
        std::memcpy(c, e, 12);
        // This must be the order in which the entries are stored, x first, then y, then z, or the
        // search would miss blocks that exist.
        const bool less = c[0] != block[0] ? c[0] < block[0] : c[1] != block[1] ? c[1] < block[1] : c[2] < block[2];
        if (c[0] == block[0] && c[1] == block[1] && c[2] == block[2]) return mid;
        if (less) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

// Walks from the root entry down to the node that holds brick cell b (cells are 8 voxels wide, b >= 0).
// Malformed references read as empty regions.
GridNode locate(const BoundVolume& v, const int b[3]) {
    GridNode node;
    const uint32_t top = v.bricksPerTop;
    int32_t block[3];
    uint32_t local[3];
    for (int a = 0; a < 3; ++a) {
        // Splits the cell into its top-level block and the position within it: with 512 bricks per
        // block, cell 700 is in block 1 at local position 188.
        block[a] = int32_t(uint32_t(b[a]) / top);
        local[a] = uint32_t(b[a]) % top;
    }
    // Until something smaller is found the answer is the whole block, empty. A block without a
    // root entry is therefore skipped in one step, which is 4096 voxels per axis for 512 bricks.
    node.bricks = top;
    for (int a = 0; a < 3; ++a) node.cell[a] = int(block[a] * int64_t(top));
    const int64_t r = findRoot(v, block);
    if (r < 0) return node;
    uint32_t word = v.words[5 + 4 * r + 3];
    uint32_t cellBricks = top;
    uint32_t log2 = v.topLog2;
    for (;;) {
        const uint32_t i = word & kIndexMask;
        if (word & kUniformBit) {
            // Index 0 or both flags together mean an empty region. Otherwise all floatCount values
            // have to fit in the leaf data.
            if ((word & kBrickBit) || i == 0 || size_t(i) + v.floatCount > v.leafCount) return node;
            node.kind = GridNode::uniform;
            node.index = i;
            return node;
        }
        if (word & kBrickBit) {
            // A brick is accepted only where the descent has narrowed the region to a single brick
            // cell, and only if all its 512 voxels fit in the leaf data.
            if (cellBricks != 1 || size_t(i) + size_t(kBrickVoxels) * v.floatCount > v.leafCount) return node;
            node.kind = GridNode::brick;
            node.index = i;
            return node;
        }
        // An inner node of 2^log2 children per axis.
        if (log2 <= 3 || cellBricks <= 1) return node;
        // The branching shrinks by one power of two per level. From a top of log2 = 5 with 512
        // bricks, the children span 512 >> 5 = 16 bricks, and theirs 16 >> 4 = 1.
        const uint32_t dim = 1u << log2, childBricks = cellBricks >> log2;
        if (childBricks == 0) return node;
        uint32_t child = 0;
        // Going from z down to x makes x the fastest index: child = x + dim * (y + dim * z). Local
        // position 188 with children of 16 bricks is child 11 on its axis.
        for (int a = 2; a >= 0; --a) child = child * dim + local[a] / childBricks;
        if (size_t(i) + child >= v.wordCount) return node;
        word = v.words[size_t(i) + child];
        for (int a = 0; a < 3; ++a) {
            // Moves the region's corner to that of the child: for cell 700 with local position
            // 188, 188 % 16 = 12, so the corner is 688 and 12 is the position for the next level.
            node.cell[a] = b[a] - int(local[a] % childBricks);
            local[a] %= childBricks;
        }
        cellBricks = childBricks;
        node.bricks = childBricks;
        --log2;
    }
}

// A missing channel (offset -1), an index past the leaf data, and a value that is negative or not
// finite all read as 0, so the values handed to the ramps and coefficients are finite and not
// negative.
float channel(const BoundVolume& v, size_t at, int offset, float scale) {
    if (offset < 0 || at + size_t(offset) >= v.leafCount) return 0.0f;
    const float x = v.leaves[at + size_t(offset)] * scale;
    return std::isfinite(x) && x > 0.0f ? x : 0.0f;
}

const SampledSpectrum& rampRow(const BoundRamp& ramp, float value) {
    // Picks the nearest row without interpolation: a value of 0.5 with a maximum of 2 lies a
    // quarter of the way down the ramp. A maximum that is not positive selects the last row, and
    // values above the maximum are clamped to it.
    const float x = ramp.maxValue > 0.0f ? value / ramp.maxValue : 1.0f;
    const int row = int(std::clamp(x, 0.0f, 1.0f) * float(kVolumeRampRows - 1) + 0.5f);
    return ramp.rows[row];
}

// The coefficients of the volume for channel values a, s, e.
MediumProperties propertiesOf(const BoundVolume& v, float a, float s, float e) {
    MediumProperties p;
    // The density is already part of the colours and of the ramp rows, so only the channel value
    // is multiplied in here.
    p.sigmaA = (v.absorptionRamp.present ? rampRow(v.absorptionRamp, a) : v.absorptionColour) * a;
    p.sigmaS = (v.scatteringRamp.present ? rampRow(v.scatteringRamp, s) : v.scatteringColour) * s;
    if (v.emits) p.emission = (v.emissionRamp.present ? rampRow(v.emissionRamp, e) : SampledSpectrum(1.0f)) *
                              v.emission * e;
    p.g = v.g;
    return p;
}

// The channel values at float index `at` (a uniform value or a brick's voxel).
MediumProperties propertiesAtIndex(const BoundVolume& v, size_t at) {
    return propertiesOf(v, channel(v, at, v.absorptionOffset, v.absorptionScale),
                        channel(v, at, v.scatteringOffset, v.scatteringScale),
                        channel(v, at, v.emissionOffset, v.emissionScale));
}

// The majorant segments of one volume along its ray: one per region the grid holds as one value (an empty or
// uniform node, skipped in one step, or one voxel of a brick). Every region is constant, so each segment's
// majorant is the extinction itself.
class VolumeWalk {
public:
    explicit VolumeWalk(const BoundVolume& v) : v_(v), t_(v.t0) {
        if (!(v.t1 > v.t0)) {
            done_ = true;
            return;
        }
        // Probes slightly past the entry point, at most half of 1e-3 further along the ray.
        // Exactly on the boundary, rounding could put the floor in the voxel outside; the clamp
        // catches what remains.
        const float tm = 0.5f * (v.t0 + std::min(v.t1, v.t0 + 1e-3f));
        for (int a = 0; a < 3; ++a)
            voxel_[a] = std::clamp(int(std::floor(axis(v.origin, a) + axis(v.direction, a) * tm)), 0, v.resolution[a] - 1);
        // Enough steps for every voxel a ray can pass, and never more.
        steps_ = 3 * (v.resolution[0] + v.resolution[1] + v.resolution[2]) + 16;
    }

    // Each call reports the region that holds voxel_ and then moves voxel_ and t_ across its exit
    // face, so that successive segments join without gaps.
    bool next(MajorantSegment& seg) {
        if (done_) return false;
        // The step budget ends the walk even if rounding keeps it from advancing, and the negated
        // comparison also stops on a NaN parameter.
        if (--steps_ < 0 || !(t_ < v_.t1)) {
            done_ = true;
            return false;
        }
        const int cell[3] = {voxel_[0] >> 3, voxel_[1] >> 3, voxel_[2] >> 3};
        const GridNode node = locate(v_, cell);
        // The region: the node's voxels, or the one voxel of a brick.
        int lo[3], hi[3];
        SampledSpectrum sigmaT(0.0f);
        if (node.kind == GridNode::brick) {
            for (int a = 0; a < 3; ++a) lo[a] = voxel_[a], hi[a] = voxel_[a] + 1;
            // The voxel's place in its brick has x fastest: voxel (10, 3, 0) has the local
            // position (2, 3, 0) and is number 2 + 8 * 3 = 26, with floatCount floats per voxel.
            const size_t at =
                node.index + size_t((voxel_[0] & 7) + 8 * ((voxel_[1] & 7) + 8 * (voxel_[2] & 7))) * v_.floatCount;
            const MediumProperties p = propertiesAtIndex(v_, at);
            sigmaT = p.sigmaA + p.sigmaS;
        } else {
            for (int a = 0; a < 3; ++a) {
                // Computed in 64 bits and capped, because the corner of a large node times 8 can
                // exceed the range of int.
                lo[a] = int(std::min<int64_t>(int64_t(node.cell[a]) * 8, INT32_MAX));
                hi[a] = int(std::min<int64_t>((int64_t(node.cell[a]) + node.bricks) * 8, INT32_MAX));
            }
            if (node.kind == GridNode::uniform) {
                const MediumProperties p = propertiesAtIndex(v_, node.index);
                sigmaT = p.sigmaA + p.sigmaS;
            }
        }
        // Where the ray leaves the region.
        float exit = kInfinity;
        int exitAxis = 0;
        for (int a = 0; a < 3; ++a) {
            const float d = axis(v_.direction, a);
            if (d == 0.0f) continue;
            // On each axis only the face ahead of the ray counts, and the nearest of the three is
            // the exit. Axes along which the ray does not move are left out, since they would
            // divide by 0.
            const float t = (float(d > 0.0f ? hi[a] : lo[a]) - axis(v_.origin, a)) / d;
            if (t < exit) exit = t, exitAxis = a;
        }
        seg.tMin = t_;
        // Rounding can place the exit slightly before t_. The segment then becomes empty, which
        // the trackers skip, instead of running backwards.
        seg.tMax = std::max(std::min(exit, v_.t1), t_);
        seg.sigmaMaj = sigmaT;
        // Exact lets ratio tracking use the closed form and keeps delta tracking from producing
        // null collisions.
        seg.exact = true;
        if (!(exit < v_.t1)) {
            done_ = true;
            return true;
        }
        // The next region: across the exit face on its axis, the voxel of the exit point on the others.
        t_ = seg.tMax;
        // The exit axis is set from the face as an integer rather than from the exit point, whose
        // rounding could leave the walk in the same region. On the other axes the clamp holds the
        // voxel within the region just left.
        for (int a = 0; a < 3; ++a) {
            if (a == exitAxis) {
                voxel_[a] = axis(v_.direction, a) > 0.0f ? hi[a] : lo[a] - 1;
            } else {
                const float p = axis(v_.origin, a) + axis(v_.direction, a) * exit;
                voxel_[a] = std::clamp(int(std::floor(p)), lo[a], hi[a] - 1);
            }
        }
        if (voxel_[exitAxis] < 0 || voxel_[exitAxis] >= v_.resolution[exitAxis]) done_ = true;
        return true;
    }

private:
    const BoundVolume& v_;
    float t_;
    int voxel_[3] = {0, 0, 0};
    int steps_ = 0;
    bool done_ = false;
};

// The crossed volumes and the surrounding medium as one media source: segments where several overlap carry
// the sum of their majorants, a point the sum of their coefficients.
class CombinedMedia {
public:
    // A vacuum or an empty interval counts as no surrounding medium. The volumes and the
    // surrounding medium are kept by reference or pointer and have to outlive this object.
    CombinedMedia(const VolumeCrossings& volumes, const BoundMedium* surrounding, float s0, float s1)
        : volumes_(volumes), surrounding_(surrounding && !surrounding->isVacuum() && s1 > s0 ? surrounding : nullptr) {
        for (int k = 0; k < volumes.count; ++k) {
            // VolumeWalk has no default constructor, so the walks are built in raw storage for the
            // crossings that exist. Its members need no destruction. Each walk is advanced once so
            // that current_ holds its first segment.
            walks_[k] = new (&walkStorage_[k]) VolumeWalk(volumes.volumes[k]);
            valid_[k] = walks_[k]->next(current_[k]);
        }
        if (surrounding_) {
            // The surrounding medium takes the slot after the last volume and has this single
            // segment. next() tells it from the walks by its index.
            const int k = volumes.count;
            current_[k] = {s0, s1, surrounding_->sigmaT, surrounding_->kind == MediumKind::homogeneous};
            valid_[k] = true;
        }
        components_ = volumes.count + (surrounding_ ? 1 : 0);
        t_ = -kInfinity;
    }

    // Sweeps along the ray and cuts it wherever a component's segment starts or ends. A volume
    // that is one region over [1, 4] with majorant 2, in a medium over [0, 10] with 0.5, gives [0,
    // 1] with 0.5, [1, 4] with 2.5 and [4, 10] with 0.5.
    bool next(MajorantSegment& seg) {
        for (int k = 0; k < components_; ++k)
            while (valid_[k] && !(current_[k].tMax > t_)) valid_[k] = k < volumes_.count && walks_[k]->next(current_[k]);
        float start = kInfinity;
        for (int k = 0; k < components_; ++k)
            if (valid_[k]) start = std::min(start, current_[k].tMin);
        if (start == kInfinity) return false;
        // Jumps over a gap that no component covers. Inside overlapping segments t_ is already the
        // later value and stays.
        t_ = std::max(t_, start);
        float end = kInfinity;
        SampledSpectrum sum(0.0f);
        bool exact = true;
        for (int k = 0; k < components_; ++k) {
            if (!valid_[k]) continue;
            // Components that cover t_ add to the sum and limit the stretch by their end; those
            // that begin later limit it by their start.
            if (current_[k].tMin <= t_) {
                end = std::min(end, current_[k].tMax);
                sum += current_[k].sigmaMaj;
                // The sum is the true extinction only if each part is, so one inexact component
                // makes the whole stretch inexact.
                exact = exact && current_[k].exact;
            } else {
                end = std::min(end, current_[k].tMin);
            }
        }
        seg = {t_, end, sum, exact};
        t_ = end;
        return true;
    }

    MediumProperties at(const Vec3f& p) {
        MediumProperties sum;
        SampledSpectrum emitted(0.0f);
        // The list of scatterers is rebuilt on each call, so scatteringAsymmetry answers for the
        // latest point only.
        scatterers_ = 0;
        auto addComponent = [&](const MediumProperties& c) {
            sum.sigmaA += c.sigmaA;
            sum.sigmaS += c.sigmaS;
            // Emission is gathered weighted by absorption and divided by the total at the end, so
            // that sigmaA * emission of the result equals the sum over the components. Absorptions
            // 1 and 3 with emissions 4 and 0 give an emission of 4 / 4 = 1.
            emitted += c.sigmaA * c.emission;
            // Shares use the first wavelength alone, which is also the one that decides the
            // scattering event in the tracking.
            if (c.sigmaS[0] > 0.0f && scatterers_ < kMaxVolumeCrossings + 1) {
                shares_[scatterers_] = c.sigmaS[0];
                gs_[scatterers_++] = c.g;
            }
        };
        for (int k = 0; k < volumes_.count; ++k) {
            const BoundVolume& v = volumes_.volumes[k];
            // The point's parameter along the shared ray decides whether it lies inside this volume.
            const Vec3f q = v.origin + v.direction * rayParameter(p, k);
            // A volume's walk ends where the ray leaves its box, so outside the box it must not
            // contribute, or the sum could exceed the majorant.
            if (insideVolume(v, q)) addComponent(volumePropertiesAt(v, q));
        }
        if (surrounding_) addComponent(mediumPropertiesAt(*surrounding_, p));
        for (int i = 0; i < kSpectrumSamples; ++i)
            sum.emission[i] = sum.sigmaA[i] > 0.0f ? emitted[i] / sum.sigmaA[i] : 0.0f;
        sum.g = scatterers_ > 0 ? gs_[0] : 0.0f;
        return sum;
    }

    // Picks a scatterer in proportion to its share: with shares 1 and 3 and u = 0.5, x = 2 passes
    // the first, leaves 1 and selects the second. If rounding carries x past the end, the last one
    // is taken.
    float scatteringAsymmetry(float u) const {
        float total = 0.0f;
        for (int i = 0; i < scatterers_; ++i) total += shares_[i];
        float x = u * total;
        for (int i = 0; i < scatterers_; ++i) {
            if (x < shares_[i]) return gs_[i];
            x -= shares_[i];
        }
        return scatterers_ > 0 ? gs_[scatterers_ - 1] : 0.0f;
    }

    // The tracking asks at points of the shared ray; the last segment's parameter locates them.
    void setRay(const Vec3f& origin, const Vec3f& direction) { origin_ = origin, direction_ = direction; }

private:
    // This is the ray parameter only if the direction has unit length and setRay was called before
    // the first at().
    float rayParameter(const Vec3f& p, int) const { return dot(p - origin_, direction_); }
    // The upper faces count as inside; volumePropertiesAt clamps such points into the last voxel.
    // A NaN coordinate fails the negated test and is outside.
    static bool insideVolume(const BoundVolume& v, const Vec3f& q) {
        for (int a = 0; a < 3; ++a)
            if (!(axis(q, a) >= 0.0f && axis(q, a) <= float(v.resolution[a]))) return false;
        return true;
    }

    // Only referenced, so the crossings must stay unchanged while the walks are in use.
    const VolumeCrossings& volumes_;
    const BoundMedium* surrounding_;
    alignas(VolumeWalk) unsigned char walkStorage_[kMaxVolumeCrossings][sizeof(VolumeWalk)];
    VolumeWalk* walks_[kMaxVolumeCrossings] = {};
    MajorantSegment current_[kMaxVolumeCrossings + 1];
    bool valid_[kMaxVolumeCrossings + 1] = {};
    int components_ = 0;
    float t_;
    Vec3f origin_{0, 0, 0}, direction_{0, 0, 1};
    float shares_[kMaxVolumeCrossings + 1] = {};
    float gs_[kMaxVolumeCrossings + 1] = {};
    int scatterers_ = 0;
};

// The ray (origin, direction) clipped to the box [0, res] of voxel space: false when it misses.
bool clipToVoxelBox(const Vec3f& o, const Vec3f& d, const int res[3], float& t0, float& t1) {
    for (int a = 0; a < 3; ++a) {
        const float hi = float(res[a]);
        // A ray parallel to this pair of faces would divide by 0. It either lies between them for
        // its whole length or misses.
        if (axis(d, a) == 0.0f) {
            if (!(axis(o, a) >= 0.0f && axis(o, a) <= hi)) return false;
            continue;
        }
        // Narrows the interval by one pair of faces: an origin of -2, a direction of 1 and 8
        // voxels give 2 to 10.
        float ta = (0.0f - axis(o, a)) / axis(d, a), tb = (hi - axis(o, a)) / axis(d, a);
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // A ray that only touches an edge or corner has an interval of no length and counts as a miss.
    return t1 > t0;
}

void bindRamp(const ShadingTables& shading, uint16_t entry, bool invert, float density,
              const SampledWavelengths& lambda, BoundRamp& ramp) {
    // The ramp stays absent unless all the checks below pass, and propertiesOf then uses the plain
    // colour instead.
    ramp.present = false;
    const ShaderNode* node = shading.node(entry);
    if (node == nullptr || node->words[0] != OP_GRADIENT || shading.gradients == nullptr) return;
    const size_t base = size_t(node->words[1]) * kGradientUnitFloats;
    if (base + kVolumeRampRows * kVolumeRampRowFloats > shading.gradientCount) return;
    ramp.present = true;
    ramp.maxValue = shading.floatValue(node->words[2], 1.0f);
    for (uint32_t i = 0; i < kVolumeRampRows; ++i) {
        const float* row = shading.gradients + base + i * kVolumeRampRowFloats;
        // The row's first float blends its two colours: 0.25 takes a quarter of the colour in
        // floats 1 to 3 and three quarters of the one in floats 4 to 6.
        const float t = row[0];
        RgbColor c{row[1] * t + row[4] * (1.0f - t), row[2] * t + row[5] * (1.0f - t), row[3] * t + row[6] * (1.0f - t)};
        if (invert) c = {1.0f - c.r, 1.0f - c.g, 1.0f - c.b};
        // Lifting to the path's wavelengths and scaling by the density happen once per row here,
        // so a lookup during the walk is a plain read.
        ramp.rows[i] = usableCoefficient(liftRgb(shading.spectral, c, lambda) * density);
    }
}

// Binds the volume of instance record `offset` for the ray; false when the record or its volume is unusable.
bool bindVolume(const VolumeTables& tables, const ShadingTables& shading, uint32_t offset, const Vec3f& origin,
                const Vec3f& direction, float t0, float t1, const SampledWavelengths& lambda, BoundVolume& v) {
    if (size_t(offset) + devicedata::kVolumeInstanceFloat4 > tables.instanceFloat4Count) return false;
    devicedata::VolumeInstanceRecord r;
    // Copies the record out of the float table, whose elements have another type than some of the
    // record's fields.
    std::memcpy(&r, tables.instances + size_t(offset) * 4, sizeof r);
    if (r.volumeIndex >= tables.volumeCount || tables.volumes == nullptr || tables.words == nullptr) return false;
    const VolumePrimitiveNode& vol = tables.volumes[r.volumeIndex];
    for (int a = 0; a < 3; ++a) {
        // The limit keeps each resolution within the range of int.
        if (vol.resolution[a] == 0 || vol.resolution[a] > (1u << 30)) return false;
        v.resolution[a] = int(vol.resolution[a]);
    }
    // The ray in voxel space: inverse x (p + negated translation); the parameter t is the same.
    const Vec3f shifted{origin.x + r.negatedTranslation[0], origin.y + r.negatedTranslation[1],
                        origin.z + r.negatedTranslation[2]};
    auto apply = [&](const Vec3f& x) {
        const float* m = r.inverse;
        return Vec3f{m[0] * x.x + m[1] * x.y + m[2] * x.z, m[3] * x.x + m[4] * x.y + m[5] * x.z,
                     m[6] * x.x + m[7] * x.y + m[8] * x.z};
    };
    v.origin = apply(shifted);
    // The direction is neither translated nor normalised. Its changed length is what keeps t equal
    // in both spaces, so distances found in voxel space hold for the world ray.
    v.direction = apply(direction);
    v.t0 = t0, v.t1 = t1;
    if (!clipToVoxelBox(v.origin, v.direction, v.resolution, v.t0, v.t1)) return false;
    v.instance = offset;

    // The grid.
    if (vol.nodeOffset >= tables.wordCount || r.leafOffset >= tables.leafCount || tables.leaves == nullptr)
        return false;
    // From here on, pointers and counts are relative to this volume's own data, and the checks in
    // locate and channel compare against what is left of the tables.
    v.words = tables.words + vol.nodeOffset;
    v.wordCount = tables.wordCount - vol.nodeOffset;
    v.leaves = tables.leaves + r.leafOffset;
    v.leafCount = tables.leafCount - r.leafOffset;
    if (v.wordCount < 5) return false;
    const uint32_t log2 = v.words[0];
    // The top level must have the same size on all three axes, because locate uses one branching
    // factor for all of them.
    if (log2 < 3 || log2 > 5 || v.words[1] != log2 || v.words[2] != log2) return false;
    v.topLog2 = log2;
    v.bricksPerTop = 1;
    // Multiplies the branching of the levels above the bricks: a log2 of 5 gives 32 * 16 = 512
    // bricks per axis, 4 gives 16 and 3 leaves 1.
    for (uint32_t l = log2; l > 3; --l) v.bricksPerTop <<= l;
    v.rootCount = v.words[3];
    // The whole root table has to fit, since findRoot reads its entries without further checks.
    if (5 + 4 * uint64_t(v.rootCount) > v.wordCount) return false;
    const uint32_t layout = vol.channelLayout;
    v.floatCount = std::max(1u, layout >> 28);
    // A low bit says whether the channel exists, and three bits from bit 6 + 3 * channel hold its
    // float offset. For channel 1, the absorption, these are bits 9 to 11.
    auto offsetOf = [&](int channel) { return (layout >> channel) & 1u ? int((layout >> (6 + 3 * channel)) & 7u) : -1; };
    v.scatteringOffset = offsetOf(0);
    v.absorptionOffset = offsetOf(1);
    v.emissionOffset = offsetOf(2);
    auto scale = [](uint16_t h) {
        const float s = halfToFloat(h);
        return std::isfinite(s) ? s : 0.0f;
    };
    v.absorptionScale = scale(vol.absorptionScale);
    v.scatteringScale = scale(vol.scatteringScale);
    v.emissionScale = scale(vol.emissionScale);

    // The medium, its textures evaluated where the ray enters the volume.
    const uint16_t entry = r.materialMapIndex < tables.mediaCount && tables.media != nullptr
                               ? tables.media[r.materialMapIndex]
                               : kNoShaderIndex;
    // Uses the world-space ray with the clipped t0, which is valid because both spaces share the
    // parameter.
    const BoundMedium m = bindMedium(shading, entry, origin + direction * v.t0, lambda);
    const ShaderNode* node = shading.node(entry);
    if (node == nullptr) return false;
    // The colours in m already contain the density. It is read again for the ramps, which replace
    // those colours.
    v.density = shading.floatValue(node->words[2], 1.0f);
    if (!std::isfinite(v.density) || v.density < 0.0f) v.density = 0.0f;
    v.invertAbsorption = (node->words[0] & MEDIUM_FLAG_INVERT_ABSORPTION) != 0;
    v.absorptionColour = m.properties.sigmaA;
    v.scatteringColour = m.properties.sigmaS;
    v.emission = m.properties.emission;
    // Without an emission channel the channel value would read as 0 everywhere, so the volume is
    // not treated as an emitter.
    v.emits = m.emits && v.emissionOffset >= 0;
    v.g = m.properties.g;
    const ShaderNode* extension = shading.node(node->words[6]);
    if ((node->words[0] & MEDIUM_FLAG_VOLUME) && extension != nullptr) {
        bindRamp(shading, extension->words[0], v.invertAbsorption, v.density, lambda, v.absorptionRamp);
        bindRamp(shading, extension->words[1], false, v.density, lambda, v.scatteringRamp);
        // The emission ramp gets a density of 1: the emission is multiplied by sigmaA later, which
        // already carries the density.
        bindRamp(shading, extension->words[2], false, 1.0f, lambda, v.emissionRamp);
    }
    return true;
}

bool rayHitsBox(const devicedata::BxhBox<3>& box, const Vec3f& o, const Vec3f& invD, float t0, float t1) {
    for (int a = 0; a < 3; ++a) {
        float ta = (box.min[a] - axis(o, a)) * axis(invD, a), tb = (box.max[a] - axis(o, a)) * axis(invD, a);
        if (ta > tb) std::swap(ta, tb);
        // A zero direction component has an infinite reciprocal, and an origin exactly on a face
        // then gives 0 * infinity = NaN. Whether the origin lies between the faces decides
        // instead.
        if (std::isnan(ta) || std::isnan(tb)) {
            if (!(axis(o, a) >= box.min[a] && axis(o, a) <= box.max[a])) return false;
            continue;
        }
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Boxes that are only touched still count, so the traversal errs towards visiting too
        // much; clipToVoxelBox makes the strict decision per volume.
        if (t0 > t1) return false;
    }
    return true;
}

// A 32-bit float in [0, 1) from a generator state.
struct HashRandom {
    uint64_t state;
    float operator()() {
        state += 0x9E3779B97F4A7C15ull;
        // Keeps the top 24 of 64 bits, as many as a float holds exactly. The largest result is 1 -
        // 2^-24, so 1 itself is never returned and the logarithm of 1 - u stays finite.
        return float(mixBits(state) >> 40) * 0x1p-24f;
    }
};

}  // namespace

// q is in voxel space. Clamping puts a point on the far face into the last voxel: at a resolution
// of 64, q.x = 64 reads voxel 63 in cell 7.
MediumProperties volumePropertiesAt(const BoundVolume& v, const Vec3f& q) {
    int voxel[3], cell[3];
    for (int a = 0; a < 3; ++a) {
        voxel[a] = std::clamp(int(std::floor(axis(q, a))), 0, v.resolution[a] - 1);
        cell[a] = voxel[a] >> 3;
    }
    const GridNode node = locate(v, cell);
    size_t at = node.index;
    if (node.kind == GridNode::empty) return propertiesOf(v, 0.0f, 0.0f, 0.0f);
    if (node.kind == GridNode::brick)
        at += size_t((voxel[0] & 7) + 8 * ((voxel[1] & 7) + 8 * (voxel[2] & 7))) * v.floatCount;
    return propertiesAtIndex(v, at);
}

// Runs the same walk as the tracking, so empty nodes are skipped whole. The result is the start of
// the first region with extinction at one of the path's wavelengths, or infinity if there is none.
float firstOccupiedDistance(const BoundVolume& volume) {
    VolumeWalk walk(volume);
    MajorantSegment segment;
    while (walk.next(segment))
        if (segment.sigmaMaj.maxValue() > 0.0f) return segment.tMin;
    return kInfinity;
}

// The crossings come out in traversal order, not by distance. CombinedMedia looks for the nearest
// start itself and does not depend on their order.
void findVolumeCrossings(const VolumeTables& tables, const ShadingTables& shading, const Vec3f& origin,
                         const Vec3f& direction, float t0, float t1, const SampledWavelengths& lambda,
                         VolumeCrossings& out) {
    out.count = 0;
    if (tables.empty() || tables.ids == nullptr || !(t1 > t0)) return;
    const Vec3f invD{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
    constexpr int kStack = 64;
    int32_t stack[kStack];
    int top = 0;
    stack[top++] = 0;
    uint32_t seen[kMaxVolumeCrossings];
    while (top > 0 && out.count < kMaxVolumeCrossings) {
        const int32_t index = stack[--top];
        if (index < 0 || size_t(index) >= tables.nodeCount) continue;
        const devicedata::BxhNode3& node = tables.nodes[index];
        for (int c = 0; c < 2; ++c) {
            const int32_t ref = node.child[c];
            if (ref == devicedata::kDefaultChildReference) continue;
            if (!rayHitsBox(node.childBounds[c], origin, invD, t0, t1)) continue;
            if (ref >= 0) {
                // A reference that is not negative points to an inner node and counts in storage
                // units, hence the division to get a node index.
                if (top < kStack) stack[top++] = ref / devicedata::BxhNode3::kNodeUnits;
                continue;
            }
            // A negative reference is a leaf, stored as the complement of its position: -1 is
            // position 0 and -5 is position 4.
            const uint32_t position = uint32_t(~ref);
            if (position >= tables.idCount) continue;
            const uint32_t offset = tables.ids[position];
            bool again = false;
            // An instance may be reached through more than one leaf. Taking it twice would count
            // its extinction twice.
            for (int k = 0; k < out.count; ++k) again = again || seen[k] == offset;
            if (again || out.count >= kMaxVolumeCrossings) continue;
            // Binds straight into the next free slot. After a failure the count stays, so the next
            // candidate overwrites what was partly filled in.
            if (bindVolume(tables, shading, offset, origin, direction, t0, t1, lambda, out.volumes[out.count]))
                seen[out.count++] = offset;
        }
    }
}

template <typename Sampler>
FreeFlight sampleFreeFlightWithVolumes(const VolumeCrossings& volumes, const BoundMedium* surrounding, float s0,
                                       float s1, const Vec3f& origin, const Vec3f& direction, Sampler& sampler,
                                       SampledSpectrum& beta, SampledSpectrum& rU) {
    CombinedMedia media(volumes, surrounding, s0, s1);
    media.setRay(origin, direction);
    // The same condition as in the CombinedMedia constructor, so that the flags describe only
    // components that are really in the sum.
    const bool inSurrounding = surrounding != nullptr && !surrounding->isVacuum() && s1 > s0;
    bool emits = inSurrounding && surrounding->emits, scatters = inSurrounding && surrounding->scatters;
    for (int k = 0; k < volumes.count; ++k) {
        const BoundVolume& v = volumes.volumes[k];
        emits = emits || v.emits;
        // A scattering ramp counts as scattering without looking at its rows. At worst this
        // selects the general tracking where the shortcut would have done.
        scatters = scatters || v.scatteringRamp.present || !v.scatteringColour.isBlack();
    }
    if (!emits && !scatters) {
        // Nothing along the way scatters or emits: the path is only attenuated, by the transmittance (closed
        // form over uniform regions, ratio tracking through bricks), and always passes.
        uint64_t key = mixBits(uint64_t(sampler.get1D() * 0x1p24f) ^ 0xA0761D6478BD642Full);
        // Only one number is taken from the sampler, as the seed; whatever the tracking draws
        // comes from the hash generator. No event is sampled, so rU keeps its value.
        beta *= mediadetail::ratioTrackTransmittance(media, origin, direction, HashRandom{key});
        return FreeFlight{};
    }
    return mediadetail::trackFreeFlight(media, origin, direction, emits, sampler, beta, rU);
}

// Only the samplers instantiated here can be used from other source files, because the template is
// defined in this one.
template FreeFlight sampleFreeFlightWithVolumes<ZSobolSampler>(const VolumeCrossings&, const BoundMedium*, float,
                                                               float, const Vec3f&, const Vec3f&, ZSobolSampler&,
                                                               SampledSpectrum&, SampledSpectrum&);
template FreeFlight sampleFreeFlightWithVolumes<PrimarySampleSampler>(const VolumeCrossings&, const BoundMedium*,
                                                                      float, float, const Vec3f&, const Vec3f&,
                                                                      PrimarySampleSampler&, SampledSpectrum&,
                                                                      SampledSpectrum&);

// Covers the voxel volumes alone; the attenuation of a surrounding medium is left to the caller.
SampledSpectrum volumeTransmittance(const VolumeCrossings& volumes, const Vec3f& origin, const Vec3f& direction) {
    if (volumes.count == 0) return SampledSpectrum(1.0f);
    CombinedMedia media(volumes, nullptr, 0.0f, 0.0f);
    media.setRay(origin, direction);
    uint32_t bits[6];
    std::memcpy(bits, &origin, 12);
    std::memcpy(bits + 3, &direction, 12);
    // The seed is folded from the bits of the ray, so the same ray gives the same estimate again
    // and no sampler has to be passed in.
    uint64_t key = 0x8E1C3A97u;
    for (uint32_t b : bits) key = mixBits(key ^ b);
    return mediadetail::ratioTrackTransmittance(media, origin, direction, HashRandom{key});
}

}  // namespace Veltra::kernels
