// Hand-written primitive sources for the mesh and scene compiler tests, the factory that hands them out per
// fake mesh source, and small builders of triangle, sphere and transform values.
#pragma once

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/Cancelable.h"
#include "geometry/PrimitiveSource.h"
#include "geometry/PrimitiveSourceFactory.h"
#include "render/integration/SharedTableRef.h"
#include "render/scenetree/SceneGraphNodes.h"
#include "rendertestsupport/FakeSceneSources.h"

namespace meshfixtures {

using geometry::SourceHair;
using geometry::SourceSphere;
using geometry::SourceTriangle;
using Vec2f = Veltra::Vec2<float>;
using Vec3f = Veltra::Vec3<float>;

inline const float kNaN = std::nanf("");

// The primitives of one fake mesh, and how often a source over them was made and pulled.
struct MeshContent {
    std::vector<SourceTriangle> triangles;
    std::vector<SourceSphere> spheres;
    std::vector<SourceHair> hairs;
    float scale = 1.0f;
    bool exactHints = true;
    // The triangle hint given instead, when set (a file's loader counts corners).
    std::optional<uint32_t> triangleHint;
    int sourcesMade = 0;
    int recordsPulled = 0;
    // Raised (atomically: it is a compile's cancel flag) when the source is destroyed, when set.
    bool* raiseOnDestroy = nullptr;
};

class ListPrimitiveSource : public geometry::PrimitiveSource {
public:
    explicit ListPrimitiveSource(MeshContent& content) : mContent(content) {}
    ~ListPrimitiveSource() override {
        if (mContent.raiseOnDestroy) Cancelable::raise(mContent.raiseOnDestroy);  // workers may be reading it
    }
    const SourceTriangle* nextTriangle() override { return next(mContent.triangles, mTriangle); }
    uint32_t triangleCountHint() override {
        return mContent.triangleHint ? *mContent.triangleHint : hint(mContent.triangles.size());
    }
    const SourceHair* nextHair() override { return next(mContent.hairs, mHair); }
    uint32_t hairCountHint() override { return hint(mContent.hairs.size()); }
    const SourceSphere* nextSphere() override { return next(mContent.spheres, mSphere); }
    uint32_t sphereCountHint() override { return hint(mContent.spheres.size()); }
    float scale() override { return mContent.scale; }

private:
    template <typename T>
    const T* next(const std::vector<T>& list, size_t& cursor) {
        if (cursor >= list.size()) return nullptr;
        ++mContent.recordsPulled;
        return &list[cursor++];
    }
    uint32_t hint(size_t size) const { return mContent.exactHints ? static_cast<uint32_t>(size) : 0; }

    MeshContent& mContent;
    size_t mTriangle = 0, mHair = 0, mSphere = 0;
};

// Contents by source id; installed as the primitive source factory while it lives.
class FakeMeshLibrary {
public:
    FakeMeshLibrary() { mPrevious = geometry::setPrimitiveSourceFactory(&make); current() = this; }
    ~FakeMeshLibrary() {
        geometry::setPrimitiveSourceFactory(mPrevious);
        current() = nullptr;
    }
    FakeMeshLibrary(const FakeMeshLibrary&) = delete;
    FakeMeshLibrary& operator=(const FakeMeshLibrary&) = delete;

    MeshContent& operator[](uint32_t id) { return contents[id]; }
    // A fake source of the content with the id.
    RefPtr<rendertestsupport::FakeMeshSource> source(uint32_t id) {
        contents[id];
        return makeRef<rendertestsupport::FakeMeshSource>(id);
    }

    std::map<uint32_t, MeshContent> contents;

private:
    static FakeMeshLibrary*& current() {
        static FakeMeshLibrary* library = nullptr;
        return library;
    }
    static std::unique_ptr<geometry::PrimitiveSource> make(scenetree::SceneMeshSource& source) {
        auto it = current()->contents.find(source.id());
        if (it == current()->contents.end()) return nullptr;
        ++it->second.sourcesMade;
        return std::make_unique<ListPrimitiveSource>(it->second);
    }

    geometry::PrimitiveSourceFactory mPrevious = nullptr;
};

// A static triangle with unit normals along +z, UVs equal to x and y, no further UV sets.
inline SourceTriangle triangle(Vec3f a, Vec3f b, Vec3f c, uint32_t material = 0, uint32_t object = 0) {
    SourceTriangle t{};
    t.positions[0] = a, t.positions[1] = b, t.positions[2] = c;
    t.closePositions[0] = {kNaN, kNaN, kNaN};
    t.closePositions[1] = t.closePositions[2] = t.closePositions[0];
    for (Vec3f& n : t.normals) n = {0, 0, 1};
    for (int i = 0; i < 3; ++i) t.uv1[i] = {t.positions[i].x, t.positions[i].y};
    t.uv2[0] = t.uv3[0] = {kNaN, kNaN};
    t.materialIndex = material;
    t.objectIndex = object;
    return t;
}

// Installed as the primitive source factory while it lives: every mesh entry is the unit triangle at the
// origin (in the z = 0 plane), whatever its attributes, as the scene files would give for a one-triangle mesh.
class OneTriangleMeshes {
public:
    OneTriangleMeshes() { mPrevious = geometry::setPrimitiveSourceFactory(&make); }
    ~OneTriangleMeshes() { geometry::setPrimitiveSourceFactory(mPrevious); }
    OneTriangleMeshes(const OneTriangleMeshes&) = delete;
    OneTriangleMeshes& operator=(const OneTriangleMeshes&) = delete;

private:
    struct ContentHolder {
        MeshContent content;
    };
    // Owns the content it lists, so that sources made on several threads never share one.
    class OwnedSource : private ContentHolder, public ListPrimitiveSource {
    public:
        OwnedSource() : ListPrimitiveSource(content) { content.triangles = {triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}; }
    };
    static std::unique_ptr<geometry::PrimitiveSource> make(scenetree::SceneMeshSource&) {
        return std::make_unique<OwnedSource>();
    }

    geometry::PrimitiveSourceFactory mPrevious = nullptr;
};

inline SourceSphere sphere(Vec3f centre, float radius, uint32_t material = 0, uint32_t object = 0) {
    SourceSphere s{};
    s.centre = centre;
    s.closeCentre = {kNaN, kNaN, kNaN};
    s.radius = radius;
    s.materialIndex = material;
    s.objectIndex = object;
    s.uv = {0.25f, 0.75f};
    return s;
}

inline Veltra::Matrix<float> translation(float x, float y, float z) {
    Veltra::Matrix<float> m = Veltra::Matrix<float>::identity();
    m.m[0][3] = x, m.m[1][3] = y, m.m[2][3] = z;
    return m;
}

// A small grid of triangles in the z = 0 plane, n x n quads of unit size starting at the origin.
inline std::vector<SourceTriangle> triangleGrid(int n, float z = 0.0f) {
    std::vector<SourceTriangle> list;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = float(i), y = float(j);
            list.push_back(triangle({x, y, z}, {x + 1, y, z}, {x, y + 1, z}));
            list.push_back(triangle({x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z}));
        }
    return list;
}

// A group scene node over the children.
inline RefPtr<scenetree::SceneGraphNode> group(std::initializer_list<RefPtr<scenetree::SceneGraphNode>> children) {
    auto g = makeRef<scenetree::GroupSceneGraphNode>();
    for (const auto& child : children) g->addChild(child);
    return g;
}

// The values of a shared table, none when it holds no table.
template <typename T>
std::vector<T> contents(const SharedTableRef<T>& ref) {
    if (!ref.table) return {};
    return std::vector<T>(ref.table->begin(), ref.table->end());
}

}  // namespace meshfixtures
