// Voxel-grid fixtures of the kernel tests: a volume source of one 8^3 brick with a value per voxel, and the
// transform that places the voxel box as a cube about the origin.
#pragma once

#include <cmath>
#include <functional>

#include "SceneFixture.h"

namespace kernelfixtures {

using rendertestsupport::FakeVolumeSource;
using Matrix34 = Veltra::Matrix<float>;

constexpr int kRes = 8;

// A source of one 8^3 brick at the grid's origin whose voxel (x, y, z) holds value(x, y, z): the node words
// of the flattened grid (root entry, top-level block with child 0, middle block with the brick) and its
// leaves (the zero voxel, then the brick).
inline RefPtr<FakeVolumeSource> brickSource(uint32_t id, const std::function<float(int, int, int)>& value) {
    auto source = makeRef<FakeVolumeSource>(id, Veltra::Vec3<int>{kRes, kRes, kRes});
    std::vector<int> nodes = {5, 5, 5, 1, 0x10000003, 0, 0, 0, 9};
    const int middle = 9 + 32768;
    nodes.resize(size_t(middle) + 4096, 0x40000000);
    nodes[9] = middle;
    nodes[middle] = int(0x80000000u | 1u);
    std::vector<float> leaves(1 + 512, 0.0f);
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) leaves[1 + x + 8 * (y + 8 * z)] = value(x, y, z);
    source->setVoxels(nodes, leaves);
    return source;
}

// Voxel space onto a cube of side d centred at the origin, turned by angle about y.
inline Matrix34 cubeTransform(float d, float angle = 0.0f) {
    const float s = d / kRes, c = std::cos(angle), n = std::sin(angle);
    Matrix34 m = Matrix34::identity();
    m.m[0][0] = c * s, m.m[0][2] = n * s;
    m.m[1][1] = s;
    m.m[2][0] = -n * s, m.m[2][2] = c * s;
    // The voxel box's centre (4, 4, 4) goes to the origin.
    for (int r = 0; r < 3; ++r) m.m[r][3] = -4.0f * (m.m[r][0] + m.m[r][1] + m.m[r][2]);
    return m;
}

}  // namespace kernelfixtures
