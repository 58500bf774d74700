// How a mesh's or curves' samples differ: not at all, only in their positions, or in their topology too.
#pragma once

namespace Veltra::abc {

enum MeshTopologyVariance { kConstantTopology = 0, kHomogeneousTopology = 1, kHeterogeneousTopology = 2 };

}  // namespace Veltra::abc
