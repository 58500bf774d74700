// Conversions between the node model's values and the Alembic archive's.
#include "importers/alembic/AlembicConversions.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ParallelChunks.h"
#include "foundation/Log.h"
#include "nodes/Attribute.h"

namespace Veltra {

namespace {
// Elements of a sample: the product of its dimensions, 0 when it has none.
uint64_t elementCount(const abc::ArraySample& sample) {
    // Without this check a sample with no dimensions would count as 1, the empty product.
    // Dimensions {2, 3} give 6, and a single zero dimension makes the result 0.
    const abc::Dimensions& dimensions = sample.getDimensions();
    if (dimensions.empty()) return 0;
    uint64_t count = 1;
    for (uint64_t d : dimensions) count *= d;
    return count;
}
}  // namespace

// Transposes while converting: the node model keeps the translation in column 3, Imath in row 3.
// An x offset of 5 in m.m[0][3] lands in result[3][0], and the last column becomes 0, 0, 0, 1.
Imath::M44d toImathMatrix(const Matrix<float>& m) {
    Imath::M44d result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) result[c][r] = r < 3 ? double(m.m[r][c]) : 0.0;
    for (int r = 0; r < 3; ++r) result[3][r] = double(m.m[r][3]);
    result[3][3] = 1.0;
    return result;
}

// Transposes back, with scale applied to the translation alone, so the 3x3 part keeps its values.
// The fourth column of m is not read, so a projective part would be lost.
Matrix<float> fromImathMatrix(const Imath::M44d& m, float scale) {
    Matrix<float> result;
    for (int r = 0; r < 3; ++r) {
        result.m[r][0] = float(m[0][r]);
        result.m[r][1] = float(m[1][r]);
        result.m[r][2] = float(m[2][r]);
        result.m[r][3] = float(m[3][r]) * scale;
    }
    return result;
}

// Alembic separates the parts of an object path with '/', so a name can't contain one. The
// replacement comes before the first lookup because the lookup has to test the name that will be
// used.
void makeUniqueAlembicChildName(const abc::OObject& parent, std::string& name) {
    for (char& c : name)
        if (c == '/') c = '\\';
    if (!parent.getChildHeader(name)) return;
    // Each suffix is added to this unchanged base: with "hair" and "hair_1" taken the result is
    // "hair_2", not "hair_1_2".
    const std::string base = name;
    uint32_t number = 1;
    do {
        name = base + "_" + std::to_string(number);
        if (!parent.getChildHeader(name)) return;
    } while (++number != 0);
    logError("tried to find unique Alembic child name but couldn't find one");
}

RefPtr<ConstRefArray<char const*>> stringArrayFromSample(const abc::ArraySamplePtr& sample) {
    // A missing sample or one of another type gives an empty array rather than null.
    if (!sample || sample->getDataType().getPod() != abc::kStringPOD)
        return makeRef<ConstRefArray<char const*>>(nullptr, 0);
    // One string per value: elements of extent strings each, never more than the sample holds.
    uint64_t count = elementCount(*sample) * sample->getDataType().getExtent();
    if (count > sample->numStrings()) count = sample->numStrings();
    return makeRef<ConstRefArray<char const*>>(adoptStrings, copyStdStringArray(sample->data<std::string>(), count),
                                               count);
}

RefPtr<ConstRefArray<Vec3<float>>> vec3ArrayFromUvSample(const abc::ArraySamplePtr& sample) {
    if (!sample || sample->getDataType() != abc::DataType(abc::kFloat32POD, 2))
        return makeRef<ConstRefArray<Vec3<float>>>(nullptr, 0);
    uint64_t count = elementCount(*sample);
    // Limits the count to the pairs the sample's bytes really hold, so the copy can't run past
    // them: 20 bytes hold two pairs of 8 bytes, whatever the dimensions say.
    if (count > sample->numBytes() / (2 * sizeof(float))) count = sample->numBytes() / (2 * sizeof(float));
    if (count == 0) return makeRef<ConstRefArray<Vec3<float>>>(nullptr, 0);
    auto values = std::make_unique_for_overwrite<Vec3<float>[]>(count);
    const auto* uv = static_cast<const uint8_t*>(sample->getData());
    Vec3<float>* out = values.get();
    alembic_chunks::forEachChunk(count, [&](uint64_t, uint64_t begin, uint64_t end) {
        for (uint64_t i = begin; i < end; ++i) {
            float pair[2];
            // Copied through memcpy because the samples are addressed as raw bytes, which makes no
            // demand on their alignment.
            std::memcpy(pair, uv + i * sizeof(pair), sizeof(pair));
            out[i] = {pair[0], pair[1], 0.0f};
        }
    });
    // The unique_ptr owns the buffer until the array exists, so an exception in makeRef still
    // frees it. Releasing it afterwards prevents a second free.
    RefPtr<ConstRefArray<Vec3<float>>> array =
        makeRef<ConstRefArray<Vec3<float>>>(adoptBuffer, values.get(), count, count);
    values.release();
    return array;
}

void writeStringArrayProperty(abc::OArrayProperty& property, const Attribute& attribute) {
    std::vector<std::string> strings;
    // A null array writes a sample of zero strings, and a null entry becomes an empty string,
    // since std::string can't be built from a null pointer.
    if (const RefPtr<ConstRefArray<char const*>> array = attribute.getStringArray())
        for (char const* text : *array) strings.emplace_back(text != nullptr ? text : "");
    property.set(strings.data(), abc::Dimensions{strings.size()});
}

}  // namespace Veltra
