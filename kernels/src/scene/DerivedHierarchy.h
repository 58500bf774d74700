// The eight-way layout of a bound hierarchy, derived once per upload and shared by every launch that binds
// the same bytes: a layout is known by the address, size and driver content stamp of each of "bvh_tex",
// "bvh_id_tex", "tri_primitive_tex" and "instance_mats", so a new upload (or any driver copy into one of them) derives a new
// one. The last two layouts are kept (one per texture context the host alternates between).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "geometry/traversal/WideHierarchy.h"

namespace Veltra::kernels::inline VELTRA_KERNELS_ISA {

// One bound table: its first byte, its byte count and its content stamp (0: unknown, nothing is derived).
struct BoundTable {
    const void* data = nullptr;
    uint64_t bytes = 0;
    uint64_t stamp = 0;
    friend bool operator==(const BoundTable&, const BoundTable&) = default;
};

// "instances" is "instance_mats" (may be unbound): with its stamp known the layout narrows the instances'
// boxes by their transforms, so a new upload of it derives a new layout too.
struct HierarchyKey {
    BoundTable nodes, ids, primitives;
    BoundTable instances;
    friend bool operator==(const HierarchyKey&, const HierarchyKey&) = default;
};

// The layout of the tables named by key (derived on first use, by all threads that ask for it meanwhile);
// null when a stamp is unknown or the tables give no layout (they are then walked as they are).
std::shared_ptr<const traversal::WideHierarchy> derivedHierarchy(const HierarchyKey& key,
                                                                 const traversal::SceneTables& tables);

}  // namespace Veltra::kernels
