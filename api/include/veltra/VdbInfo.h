// What a volume file holds, for plug-ins: its grids (in name order) with their names, tree types,
// active-voxel extents and bounds and index-to-world transforms, and the choice of the grid to use for a
// grid-name attribute of a volume node. Only descriptors, metadata, transforms and topology are read.
#ifndef VELTRA_VDB_INFO_H
#define VELTRA_VDB_INFO_H

#include <cstdint>

#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API VdbGridInfo {
public:
    // Takes name and type over (C allocator texts, freed with free); bounds points at the minimum and the
    // maximum corner.
    VdbGridInfo(const char* name, const char* type, Vec3<unsigned int> resolution, const Vec3<int>* bounds,
                Matrix<float> transform);
    ~VdbGridInfo();
    VdbGridInfo(const VdbGridInfo&) = delete;
    VdbGridInfo& operator=(const VdbGridInfo&) = delete;

    const char* name() const;
    // The tree type, such as "Tree_float_5_4_3".
    const char* type() const;
    // Active voxels per axis; 0 for a grid without active voxels.
    Vec3<unsigned int> resolution() const;
    // The inclusive active-voxel box in index space; the empty box for a grid without active voxels.
    Vec3<int> minBound() const;
    Vec3<int> maxBound() const;
    // Index to world, the translation in the fourth column.
    Matrix<float> transform() const;

private:
    const char* name_;
    const char* type_;
    Vec3<unsigned int> resolution_;
    Vec3<int> minBound_;
    Vec3<int> maxBound_;
    Matrix<float> transform_;
};

class VELTRA_API VdbInfo {
public:
    // Reads the file; one error line and no grids when that fails.
    explicit VdbInfo(const char* path);
    ~VdbInfo();
    VdbInfo(const VdbInfo&) = delete;
    VdbInfo& operator=(const VdbInfo&) = delete;

    bool valid() const;
    uint32_t gridCount() const;
    // Null with an error line for an index not below gridCount().
    const VdbGridInfo* grid(uint32_t index) const;
    // The grid for the attribute (a vec3s tree for the velocity grid, a float tree for the others): the
    // caller's name when such a grid has it, else the first grid of that tree type, else null.
    const char* checkName(AttributeId attribute, const char* name) const;

private:
    bool valid_;
    uint32_t gridCount_;
    VdbGridInfo** grids_;
};

}  // namespace Veltra

#endif  // VELTRA_VDB_INFO_H
