// The level set to fog volume conversion of the import: OpenVDB's conversion with a cutoff no narrower than the
// band, and the values it gives clamped to 1.
#include "vdb/LevelSetFog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <openvdb/tools/LevelSetUtil.h>
#include <openvdb/tools/ValueTransformer.h>

namespace vdb {

void levelSetToFogVolume(openvdb::FloatGrid& grid, float isovalue) {
    // OpenVDB scales the band by one over the cutoff unclamped: a cutoff below the band's width would give
    // densities of the distance over the cutoff, far above the interior's 1. A cutoff of 0 would divide by 0.
    const float cutoff =
        std::max({std::fabs(isovalue), std::fabs(grid.background()), std::numeric_limits<float>::min()});
    openvdb::tools::sdfToFogVolume(grid, cutoff);
    openvdb::tools::foreach(grid.beginValueOn(), [](const openvdb::FloatGrid::ValueOnIter& value) {
        if (!(*value <= 1.0f)) value.setValue(1.0f);
    });
}

}  // namespace vdb
