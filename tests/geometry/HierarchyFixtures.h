// Small scene makers and tree checks shared by the hierarchy tests.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/Bxh.h"
#include "geometry/CompiledPrimitive.h"

namespace hierarchytest {

using geometry::Box3;
using geometry::Bxh;
using geometry::CompiledTriangle;
using geometry::Vec3f;

inline Box3 box3(float x0, float y0, float z0, float x1, float y1, float z1) { return {{x0, y0, z0}, {x1, y1, z1}}; }

// Triangles whose primitive reference is 8 x their index (kind 0), with their nine floats for the traversal.
struct TriangleScene {
    std::vector<CompiledTriangle> triangles;
    std::vector<float> vertices;

    void add(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
        triangles.emplace_back(static_cast<uint32_t>(8 * triangles.size()), a, b, c);
        for (const Vec3f& v : {a, b, c}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    }
    std::vector<const geometry::CompiledPrimitive<3u>*> pointers() const {
        std::vector<const geometry::CompiledPrimitive<3u>*> list;
        list.reserve(triangles.size());
        for (const auto& t : triangles) list.push_back(&t);
        return list;
    }
};

// Small random triangles in the unit cube (edges up to size).
inline TriangleScene randomTriangles(size_t count, uint32_t seed, float size = 0.05f) {
    TriangleScene scene;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> offset(-size, size);
    for (size_t i = 0; i < count; ++i) {
        const Vec3f a{unit(rng), unit(rng), unit(rng)};
        scene.add(a, a + Vec3f{offset(rng), offset(rng), offset(rng)}, a + Vec3f{offset(rng), offset(rng), offset(rng)});
    }
    return scene;
}

// Long thin triangles along the cube's diagonal, each spanning most of it: many spatial splits.
inline TriangleScene diagonalTriangles(size_t count, uint32_t seed) {
    TriangleScene scene;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    for (size_t i = 0; i < count; ++i) {
        const float s = 0.001f * static_cast<float>(i % 100);
        scene.add({s + jitter(rng), jitter(rng), jitter(rng)}, {1 + jitter(rng), 1 + s, 1 + jitter(rng)},
                  {1 + jitter(rng), 1 + jitter(rng), 1.02f + s});
    }
    return scene;
}

// Random boxes in a 100-unit cube, sizes up to 2.
inline std::vector<Box3> randomBoxes(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> position(0.0f, 100.0f);
    std::uniform_real_distribution<float> size(0.0f, 2.0f);
    std::vector<Box3> boxes(count);
    for (Box3& box : boxes)
        for (int a = 0; a < 3; ++a) {
            box.min[a] = position(rng);
            box.max[a] = box.min[a] + size(rng);
        }
    return boxes;
}

// One leaf reached from the root: its first id and depth (root = 1), and the chain of child boxes above it.
template <unsigned N>
struct LeafVisit {
    int32_t start;
    int depth;
    geometry::Box<N> box;
};

// Every leaf reference (child < 0) with its depth and box; inner child boxes must nest in their parent's.
template <unsigned N>
std::vector<LeafVisit<N>> collectLeaves(const Bxh<N>& bxh, bool* nested) {
    std::vector<LeafVisit<N>> leaves;
    struct Item {
        int32_t node;
        int depth;
    };
    std::vector<Item> stack{{0, 1}};
    *nested = true;
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const auto& node = bxh.nodes[static_cast<size_t>(item.node)];
        for (int i = 0; i < 2; ++i) {
            if (node.isLeaf(i)) {
                leaves.push_back({node.leafStart(i), item.depth + 1, node.childBounds[i]});
                continue;
            }
            const auto& child = bxh.nodes[static_cast<size_t>(node.childIndex(i))];
            for (int j = 0; j < 2; ++j) {
                if (geometry::isEmptyBox(child.childBounds[j])) continue;
                for (unsigned a = 0; a < N; ++a)
                    if (child.childBounds[j].min[a] < node.childBounds[i].min[a] ||
                        child.childBounds[j].max[a] > node.childBounds[i].max[a])
                        *nested = false;
            }
            stack.push_back({node.childIndex(i), item.depth + 1});
        }
    }
    return leaves;
}

}  // namespace hierarchytest
