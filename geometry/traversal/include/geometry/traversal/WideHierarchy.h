// The wider node layout the traversal derives from a compiled scene's two-way hierarchy once per upload:
// every eight-way node takes the place of up to seven two-way nodes (the child of largest surface opened
// first), so a ray tests up to eight boxes per node fetch in one SIMD pass; the static triangles of a leaf are
// copied into packets of four with one vector per coordinate. "bvh_tex" stays the input and the layout finds
// the same hits: the boxes are the two-way hierarchy's own and the triangles are tested with the same
// watertight test. The build reads the tables through the given sizes, so a damaged table cannot make it
// read past them (such a hierarchy gets no wide layout and is walked as it is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "geometry/traversal/SceneTraversal.h"

namespace traversal {

// The element counts of the arrays of SceneTables: nodes, ids and float4 of "tri_primitive_tex", and the float4
// of "instance_mats" (0: the layout keeps the top level's instance boxes as they are). With it, an instance's
// box is narrowed to where its own hierarchy's box lies under its transform samples, so rays that pass the
// object by never transform into its space.
struct SceneTableSizes {
    size_t nodes = 0;
    size_t ids = 0;
    size_t primitiveFloat4s = 0;
    size_t instanceFloat4s = 0;
};

// Built on all cores; the result is the same whatever the thread count. Null when the tables are not a
// hierarchy this layout can hold (a reference outside the arrays, more than 2^29 nodes or packets).
std::shared_ptr<const WideHierarchy> buildWideHierarchy(const SceneTables& tables, const SceneTableSizes& sizes);

// Bytes held by the layout.
size_t wideHierarchyBytes(const WideHierarchy& hierarchy);

}  // namespace traversal
