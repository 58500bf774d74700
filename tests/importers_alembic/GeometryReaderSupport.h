// Helpers of the geometry reader's tests: a reader over the attribute set of a mesh node, objects of the
// fixture archives and of archives the tests build in memory, and the reader's arrays as plain vectors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "alembictestsupport/AbcFixtureBuilder.h"
#include "importers/alembic/AlembicArchive.h"
#include "importers/alembic/AlembicGeometryReader.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/Source.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeInfo.h"

namespace geometrytest {

using namespace Veltra;
namespace abc = Veltra::abc;

// The attributes of a new mesh node (type defaults).
inline const AttributeInfoSet& meshNodeInfoSet() {
    const NodeInfo* info = ItemRegistry::instance().nodeInfo(NT_GEO_MESH);
    EXPECT_NE(info, nullptr);
    return info->attributeInfos.infoSetForVersion(kCurrentSceneVersion);
}

inline RefPtr<AlembicGeometryReader> meshReader() {
    const AttributeSet attributes(meshNodeInfoSet());
    return makeRef<AlembicGeometryReader>(attributes);
}

// The object at path of a fixture archive (the archive stays open while the object is held).
inline abc::IObject fixtureObject(const std::string& file, const std::string& path) {
    const auto archive = makeRef<Veltra::AlembicArchive>(importtest::fixtureName(file));
    EXPECT_TRUE(archive->isOpen()) << file;
    abc::IObject object = archive->findObject(path);
    EXPECT_TRUE(object.valid()) << file << " " << path;
    return object;
}

// The top object of archive bytes, read from memory.
inline abc::IObject memoryTop(const std::vector<uint8_t>& bytes) {
    return abc::IArchive(std::make_shared<abc::MemorySource>(bytes), "test.abc").getTop();
}

// The times of a uniform sampling of fps from start.
inline float frameTime(int index, double fps = 24.0, double start = 0.0) { return float(start + index / fps); }

inline std::vector<int> ints(const AlembicGeometryReader& reader, AttributeId id) {
    const RefPtr<ConstRefArray<int>> array = reader.attributes.attribute(id).getIntArray();
    return array ? std::vector<int>(array->begin(), array->end()) : std::vector<int>();
}
inline std::vector<float> floats(const AlembicGeometryReader& reader, AttributeId id) {
    const RefPtr<ConstRefArray<float>> array = reader.attributes.attribute(id).getFloatArray();
    return array ? std::vector<float>(array->begin(), array->end()) : std::vector<float>();
}
inline std::vector<Vec3<float>> vec3s(const AlembicGeometryReader& reader, AttributeId id) {
    const RefPtr<ConstRefArray<Vec3<float>>> array = reader.attributes.attribute(id).getFloat3Array();
    return array ? std::vector<Vec3<float>>(array->begin(), array->end()) : std::vector<Vec3<float>>();
}
inline std::vector<Vec2<float>> vec2s(const AlembicGeometryReader& reader, AttributeId id) {
    const RefPtr<ConstRefArray<Vec2<float>>> array = reader.attributes.attribute(id).getFloat2Array();
    return array ? std::vector<Vec2<float>>(array->begin(), array->end()) : std::vector<Vec2<float>>();
}
inline std::vector<std::string> strings(const AlembicGeometryReader& reader, AttributeId id) {
    std::vector<std::string> texts;
    if (const RefPtr<ConstRefArray<char const*>> array = reader.attributes.attribute(id).getStringArray())
        for (char const* text : *array) texts.emplace_back(text);
    return texts;
}
inline bool holds(const AlembicGeometryReader& reader, AttributeId id) {
    return AlembicGeometryReader::holdsArray(reader.attributes.attribute(id));
}

inline std::vector<Vec3<float>> toVec3(const std::vector<Imath::V3f>& points) {
    std::vector<Vec3<float>> result;
    for (const Imath::V3f& p : points) result.push_back({p.x, p.y, p.z});
    return result;
}

// A row of quads: count quads over 2 (count + 1) points, lifted by height.
inline testsupport::MeshSample quadStrip(int count, float height = 0.0f) {
    testsupport::MeshSample sample;
    for (int i = 0; i <= count; ++i) {
        sample.positions.emplace_back(float(i), height, 0.0f);
        sample.positions.emplace_back(float(i), height, 1.0f);
    }
    for (int i = 0; i < count; ++i) {
        sample.faceCounts.push_back(4);
        for (int v : {2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2}) sample.faceIndices.push_back(v);
    }
    return sample;
}

// Damages the one array sample of archive bytes whose values are pattern: its size loses one byte, so its
// data is no whole number of values. False when no sample holds the pattern.
template <typename T, size_t N>
bool shortenSample(std::vector<uint8_t>& bytes, const T (&pattern)[N]) {
    const auto* first = reinterpret_cast<const uint8_t*>(pattern);
    const auto found = std::search(bytes.begin(), bytes.end(), first, first + sizeof(pattern));
    if (found == bytes.end()) return false;
    const size_t sizeField = size_t(found - bytes.begin()) - 16 - 8;  // size, digest, values
    uint64_t size = 0;
    std::memcpy(&size, bytes.data() + sizeField, 8);
    EXPECT_EQ(size, 16u + sizeof(pattern));
    --size;
    std::memcpy(bytes.data() + sizeField, &size, 8);
    return true;
}

// A geometry parameter of one sample.
template <typename T>
testsupport::GeomParam param(const std::string& name, abc::DataType type, const std::string& scope,
                             const std::vector<T>& values, std::vector<uint32_t> indices = {},
                             const std::string& interpretation = "") {
    return testsupport::GeomParam{name, type, scope, interpretation,
                                  {testsupport::ParamSample::of(values, std::move(indices))}, 0};
}
inline const abc::DataType kV2f(abc::kFloat32POD, 2);
inline const abc::DataType kFloat(abc::kFloat32POD, 1);
inline const abc::DataType kInt32(abc::kInt32POD, 1);
inline const abc::DataType kString(abc::kStringPOD, 1);
inline const abc::DataType kUint32(abc::kUint32POD, 1);

}  // namespace geometrytest
