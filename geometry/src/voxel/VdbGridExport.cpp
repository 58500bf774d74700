// Turning a rebuilt sparse voxel grid into OpenVDB grids: uniform nodes become tiles (or filled leaves at
// the brick level), bricks become leaves clipped to the volume's resolution, and the tree is pruned. Also the
// one instance of OpenVDB's float and Vec3s grid classes (see VdbGridInstances.h).
#include "geometry/voxel/VdbGridExport.h"

#include <openvdb/tools/Prune.h>

#include <mutex>

#include "VoxelExtent.h"
#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/NodeItem.h"

// Copies one channel of a sparse voxel tree into an OpenVDB float or vector grid. The public
// functions choose a channel type and call exportGrid(), which checks the offset, sets up the grid
// and its transform, and runs a TreeWriter over each root before pruning. The channel types supply
// the grid type, the width, the read and the activity test, so the walk is written once for both.
// A refused offset or a transform that cannot be inverted is logged and gives a null pointer,
// which callers have to handle.
template class openvdb::Grid<openvdb::FloatTree>;
template class openvdb::tree::Tree<openvdb::FloatTree::RootNodeType>;
template class openvdb::Grid<openvdb::Vec3STree>;
template class openvdb::tree::Tree<openvdb::Vec3STree::RootNodeType>;

namespace geometry {
namespace {

// The channel value of one voxel in each grid type, and whether it is active (not zero; NaN is active).
template <typename V>
struct FloatChannel {
    using GridType = openvdb::FloatGrid;
    static constexpr unsigned kWidth = 1;
    // The offset is not tested here; exportGrid() has already made sure that offset plus kWidth
    // fits in the voxel.
    static float read(const V& voxel, int32_t offset) { return voxel.v[offset]; }
    static bool active(float value) { return value != 0.0f; }
};

// Takes three consecutive floats from the offset on. One component that is not zero makes the
// whole vector active.
template <typename V>
struct Vec3Channel {
    using GridType = openvdb::Vec3SGrid;
    static constexpr unsigned kWidth = 3;
    static openvdb::Vec3s read(const V& voxel, int32_t offset) {
        return openvdb::Vec3s(voxel.v[offset], voxel.v[offset + 1], voxel.v[offset + 2]);
    }
    static bool active(const openvdb::Vec3s& value) {
        return value[0] != 0.0f || value[1] != 0.0f || value[2] != 0.0f;
    }
};

template <typename V, typename Channel>
class TreeWriter {
public:
    using TreeType = typename Channel::GridType::TreeType;
    using LeafType = typename TreeType::LeafNodeType;

    TreeWriter(TreeType& tree, int32_t offset, const openvdb::Vec3i& resolution)
        : mTree(tree), mOffset(offset), mResolution(resolution) {}

    // Walks depth first. Node origins have to be voxel positions at every level, as
    // HNode::unflatten() sets them, because OpenVDB addresses leaves and tiles by voxel
    // coordinate.
    void write(const HNode<V>& node) {
        const openvdb::Coord origin(node.origin[0], node.origin[1], node.origin[2]);
        if (node.uniform) {
            const auto value = Channel::read(node.value, mOffset);
            const bool active = Channel::active(value);
            if (node.isBrickLevel()) {
                // A brick is exactly one OpenVDB leaf of 8 voxels a side, and fill() gives all 512
                // voxels the same value and state.
                mTree.touchLeaf(origin)->fill(value, active);
            } else {
                // Tree levels: 3 holds tiles of 4096^3 voxels (top-level nodes), 2 tiles of 128^3.
                const openvdb::Index level = node.log2Dim[0] == 5 ? 3 : 2;
                // One tile covers the node's whole extent without creating anything beneath it.
                // The sizes fit because OpenVDB's standard tree branches by 32, 16 and 8 a side,
                // like the nodes here.
                mTree.addTile(level, origin, value, active);
            }
            return;
        }
        if (node.isBrickLevel()) {
            writeBrick(node, origin);
            return;
        }
        // Null children are skipped, so their region keeps the grid's background, which is zero
        // and inactive.
        for (const auto& child : node.children)
            if (child) write(*child);
    }

private:
    void writeBrick(const HNode<V>& node, const openvdb::Coord& origin) {
        LeafType* leaf = mTree.touchLeaf(origin);
        // The loops below index all 512 voxels, so a brick with fewer is not read and its leaf
        // stays as touchLeaf() returned it.
        if (node.voxels.size() < 512) return;
        for (int z = 0; z < 8; ++z) {
            // The sum is taken in 64 bits, so an origin near the int limit cannot wrap. Positions
            // only grow along an axis, so the first one outside ends the loop; voxels past the
            // resolution are not written.
            if (int64_t(origin.z()) + z >= mResolution.z()) break;
            for (int y = 0; y < 8; ++y) {
                if (int64_t(origin.y()) + y >= mResolution.y()) break;
                for (int x = 0; x < 8; ++x) {
                    if (int64_t(origin.x()) + x >= mResolution.x()) break;
                    const auto value = Channel::read(node.voxels[x + 8 * (y + 8 * z)], mOffset);
                    // The two layouts differ: bricks run fastest along x, OpenVDB leaves along z.
                    // The voxel at (1, 0, 0) has index 1 in the brick but offset 64 in the leaf.
                    const openvdb::Index offset = LeafType::coordToOffset(origin.offsetBy(x, y, z));
                    if (Channel::active(value))
                        leaf->setValueOn(offset, value);
                    else
                        leaf->setValueOff(offset, value);
                }
            }
        }
    }

    // Held by reference, so the tree must outlive the writer. The resolution serves only to clip
    // bricks; uniform nodes are written at their full extent.
    TreeType& mTree;
    int32_t mOffset;
    openvdb::Vec3i mResolution;
};

template <typename V, typename Channel>
typename Channel::GridType::Ptr exportGrid(const Veltra::AttributeSet& attributes, const std::string& gridName,
                                           int32_t channelOffset, const HRoot<V>& root, const char* kind) {
    using GridType = typename Channel::GridType;
    // Runs before any voxel is read. For a vector from a voxel of 4 floats, offset 1 passes with 1
    // + 3 = 4 and offset 2 is refused with 5. The 64-bit sum keeps a very large offset from
    // wrapping.
    if (channelOffset < 0 || uint64_t(channelOffset) + Channel::kWidth > V::kFloatCount) {
        logError("Cannot export %s grid '%s': the channel offset %d lies outside a voxel of %u floats.", kind,
                 gridName.c_str(), channelOffset, V::kFloatCount);
        return nullptr;
    }
    // Has to come before the first grid is created, since it registers OpenVDB's types.
    initializeOpenVdb();
    const Veltra::Matrix<float> m = attributes.attribute(Veltra::A_TRANSFORM).getMatrix();
    const Veltra::Vec3<int> resolution = attributes.attribute(Veltra::A_VOLUME_RESOLUTION).getInt3();

    typename GridType::Ptr grid = GridType::create(openvdb::zeroVal<typename GridType::ValueType>());
    grid->setGridClass(openvdb::GRID_FOG_VOLUME);
    grid->setName(gridName);
    grid->insertMeta("created-by-veltra", openvdb::StringMetadata("3.04"));
    // The node's column-vector matrix in OpenVDB's row-vector convention: the translation in the last row.
    openvdb::math::Mat4d matrix = openvdb::math::Mat4d::identity();
    // Swapping the indices transposes the matrix, so m[0][3], the x translation, lands in
    // matrix(3, 0). The last column is left as the identity's 0, 0, 0, 1, which a linear transform
    // requires.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) matrix(c, r) = double(m.m[r][c]);
    try {
        grid->setTransform(openvdb::math::Transform::createLinearTransform(matrix));
    } catch (const openvdb::Exception& e) {
        logError("Cannot export %s grid '%s': its transform is not invertible (%s).", kind, gridName.c_str(),
                 e.what());
        return nullptr;
    }

    TreeWriter<V, Channel> writer(grid->tree(), channelOffset,
                                  openvdb::Vec3i(resolution.x, resolution.y, resolution.z));
    // A root entry without a node adds nothing and stays background.
    for (const auto& entry : root.roots)
        if (entry.second) writer.write(*entry.second);
    // Done once everything is written. The zero tolerance merges only regions of exactly equal
    // value and the same state, such as a leaf filled from a uniform brick, which becomes a tile.
    openvdb::tools::prune(grid->tree(), openvdb::zeroVal<typename GridType::ValueType>());
    return grid;
}

}  // namespace

// May be called before every export and from several threads: the first call initializes, and
// others arriving meanwhile wait until it has finished.
void initializeOpenVdb() {
    static std::once_flag once;
    std::call_once(once, [] { openvdb::initialize(); });
}

template <typename V>
openvdb::FloatGrid::Ptr hgridToFloatVdbGrid(const Veltra::AttributeSet& attributes, const std::string& gridName,
                                            int32_t channelOffset, const HRoot<V>& root) {
    return exportGrid<V, FloatChannel<V>>(attributes, gridName, channelOffset, root, "float");
}

// Convenience form for callers that hold the node; only its attributes are used.
template <typename V>
openvdb::FloatGrid::Ptr hgridToFloatVdbGrid(const Veltra::NodeItem& volumeNode, const std::string& gridName,
                                            int32_t channelOffset, const HRoot<V>& root) {
    return hgridToFloatVdbGrid(volumeNode.attributes(), gridName, channelOffset, root);
}

template <typename V>
openvdb::Vec3SGrid::Ptr hgridToVec3VdbGrid(const Veltra::AttributeSet& attributes, const std::string& gridName,
                                           int32_t channelOffset, const HRoot<V>& root) {
    return exportGrid<V, Vec3Channel<V>>(attributes, gridName, channelOffset, root, "vector");
}

template <typename V>
openvdb::Vec3SGrid::Ptr hgridToVec3VdbGrid(const Veltra::NodeItem& volumeNode, const std::string& gridName,
                                           int32_t channelOffset, const HRoot<V>& root) {
    return hgridToVec3VdbGrid(volumeNode.attributes(), gridName, channelOffset, root);
}

// Instantiates both exports in both forms for one voxel size. The templates are defined in this
// source file, so callers elsewhere link against these instances.
#define VELTRA_VDB_EXPORT(N)                                                                                    \
    template openvdb::FloatGrid::Ptr hgridToFloatVdbGrid<Voxel<N>>(const Veltra::AttributeSet&, const std::string&, \
                                                                   int32_t, const HRoot<Voxel<N>>&);            \
    template openvdb::Vec3SGrid::Ptr hgridToVec3VdbGrid<Voxel<N>>(const Veltra::AttributeSet&, const std::string&,  \
                                                                  int32_t, const HRoot<Voxel<N>>&);             \
    template openvdb::FloatGrid::Ptr hgridToFloatVdbGrid<Voxel<N>>(const Veltra::NodeItem&, const std::string&, \
                                                                   int32_t, const HRoot<Voxel<N>>&);            \
    template openvdb::Vec3SGrid::Ptr hgridToVec3VdbGrid<Voxel<N>>(const Veltra::NodeItem&, const std::string&,  \
                                                                  int32_t, const HRoot<Voxel<N>>&);
// Vector exports from voxels of 1 or 2 floats compile too, but the width test in exportGrid()
// refuses them for every offset.
VELTRA_VDB_EXPORT(1)
VELTRA_VDB_EXPORT(2)
VELTRA_VDB_EXPORT(3)
VELTRA_VDB_EXPORT(4)
VELTRA_VDB_EXPORT(5)
VELTRA_VDB_EXPORT(6)
#undef VELTRA_VDB_EXPORT

}  // namespace geometry
