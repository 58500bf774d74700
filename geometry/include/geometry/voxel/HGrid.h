// HGrid: the flattened sparse voxel grid of one volume node over Voxel<N> (its node words and voxel
// floats), and the build that turns a volume node's dense regular grid into it, storing the arrays and the
// channel maxima on the node.
#pragma once

#include <tbb/blocked_range.h>

#include <algorithm>
#include <cstdint>

#include "foundation/Cancelable.h"
#include "foundation/RefArrays.h"
#include "geometry/voxel/HRoot.h"
#include "geometry/voxel/Voxel.h"

namespace Veltra {
class NodeItem;
}

namespace geometry {

// The body of the channel-maximum reduction over a run of voxels: the largest float at one channel offset.
template <typename V>
struct MaxOp {
    explicit MaxOp(int32_t channelOffset) : offset(channelOffset) {}
    MaxOp(MaxOp& other, tbb::split) : offset(other.offset) {}

    void operator()(const tbb::blocked_range<const V*>& range) {
        float m = maximum;
        for (const V* voxel = range.begin(); voxel != range.end(); ++voxel) m = std::max(m, voxel->v[offset]);
        maximum = m;
    }
    void join(const MaxOp& other) { maximum = std::max(maximum, other.maximum); }

    float maximum = -3.4028235e38f;
    int32_t offset;
};

template <typename V>
class HGrid : private Cancelable {
public:
    HGrid() = default;
    HGrid(const HGrid&) = delete;
    HGrid& operator=(const HGrid&) = delete;
    virtual ~HGrid() = default;

    // Builds the grid of the node's regular grid (N floats per voxel, x fastest, of the size
    // A_VOLUME_RESOLUTION) and sets A_VOLUME_LEAVES, A_VOLUME_NODES, A_VOLUME_ABSORPTION_MAX,
    // A_VOLUME_SCATTER_MAX and A_VOLUME_EMISSION_MAX. A negative resolution, a layout that is not one of N
    // floats with every offset inside the voxel, too few values or a grid too large for the flattened form
    // are refused with a logged error and change no attribute.
    static void fromRegularGrid(Veltra::NodeItem& volumeNode, const ConstRefArray<float>& values,
                                uint32_t layoutWord);
    // Fills the grid's arrays from values, which must hold N x r.x x r.y x r.z floats; false (arrays empty)
    // when the grid is too large for the flattened form.
    static bool buildFromRegularGrid(HGrid& grid, const float* values, const uint32_t resolution[3],
                                     int32_t innerLevels, uint32_t layoutWord);

    // The largest float at the channel offset over count voxels, in parallel.
    static float channelMaximum(const V* voxels, uint64_t count, int32_t channelOffset);

    RefVector<unsigned int> nodes;
    RefVector<float> leaves;
};

extern template class HGrid<Voxel<1>>;
extern template class HGrid<Voxel<2>>;
extern template class HGrid<Voxel<3>>;
extern template class HGrid<Voxel<4>>;
extern template class HGrid<Voxel<5>>;
extern template class HGrid<Voxel<6>>;

}  // namespace geometry
