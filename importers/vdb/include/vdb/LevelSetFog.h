// The fog volume a level set imports as: density 1 inside the surface, falling linearly with the distance to 0
// at the surface, 0 outside, and never above 1.
#pragma once

#include <openvdb/openvdb.h>

namespace vdb {

// Turns the level set in grid into its fog volume. The ramp spans the larger of the iso value and the band's
// width (the level set's background), so the band's innermost voxels meet the interior's density of 1; every
// value the conversion gives beyond 1 (a band holding distances larger than its background) is taken as 1.
void levelSetToFogVolume(openvdb::FloatGrid& grid, float isovalue);

}  // namespace vdb
