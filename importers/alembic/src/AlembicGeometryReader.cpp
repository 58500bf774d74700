// The geometry reader object: its attribute copy and sample cache, the dispatch of readSample by schema, and
// the readers every schema reader shares (interpolated positions, named string parameters, scalars, the
// mesh-data reset) with the copy-outs of the mesh animators.
#include "importers/alembic/AlembicGeometryReader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

#include "ParallelChunks.h"
#include "foundation/Log.h"
#include "importers/alembic/archive/ICurves.h"
#include "importers/alembic/archive/IPoints.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

namespace Veltra {

// The reader works on its own attributes, and nodes get values only through copyAttributeInto()
// and copyAttributeToItem(). Array attributes receive a cache entry here, so isVarying() can be
// asked about them before a sample is read. Scalars get none and count as not varying.
AlembicGeometryReader::AlembicGeometryReader(const AttributeSet& nodeAttributes) : attributes(nodeAttributes) {
    for (uint32_t i = 0; i < attributes.count(); ++i) {
        const AttributeInfo& info = attributes.attributeIx(i).info();
        if (info.isArray) sampleCache.emplace(info.id, SampleCacheEntry{});
    }
}

AlembicGeometryReader::~AlembicGeometryReader() = default;

// The whole read runs under mMutex, so a copy-out on another thread waits and never sees half of a
// sample. The object's header picks the schema reader. An object of none of the four schemas is
// logged and answered with kAlembicWrongSchema.
AlembicStatus AlembicGeometryReader::readSample(const abc::IObject& object, float time) {
    std::lock_guard lock(mMutex);
    // Counts requests rather than reads, since a repeated time is counted as well. Relaxed order
    // is enough because no other data is published through the counter.
    sampleRequests.fetch_add(1, std::memory_order_relaxed);
    if (time == lastTime) return kAlembicOk;  // NaN never equals
    lastTime = time;
    try {
        const abc::ObjectHeader& header = object.getHeader();
        if (abc::ICurves::matches(header)) return readCurves(object, time);
        if (abc::IPolyMesh::matches(header)) return readPolyMesh(object, time);
        if (abc::ISubD::matches(header)) return readSubD(object, time);
        if (abc::IPoints::matches(header)) return readPoints(object, time);
    } catch (const std::exception& e) {
        // The schema readers turn their own failures into results; this keeps anything else from escaping.
        logErrorFmt("%s", e.what());
        return kAlembicInvalidMesh;
    }
    logError("no valid objects found");
    return kAlembicWrongSchema;
}

// The pointer leads into the reader's own set and is null for an id the set lacks. Nothing is
// reported here, so callers can use it to probe; requireAttribute() is the variant that reports.
Attribute* AlembicGeometryReader::findAttribute(AttributeId id) {
    const std::optional<uint32_t> position = attributes.infoSet().positionOf(id);
    return position ? &attributes.attributeIx(*position) : nullptr;
}

const Attribute* AlembicGeometryReader::findAttribute(AttributeId id) const {
    const std::optional<uint32_t> position = attributes.infoSet().positionOf(id);
    return position ? &attributes.attributeIx(*position) : nullptr;
}

Attribute* AlembicGeometryReader::requireAttribute(AttributeId id) {
    Attribute* attribute = findAttribute(id);
    if (attribute == nullptr) reportInvalidAttributeId(id);
    return attribute;
}

// The readers pair this with holdsArray(): an array that is already held and does not vary is kept
// instead of being built again. An id without a cache entry answers false.
bool AlembicGeometryReader::isVarying(AttributeId id) const {
    const auto found = sampleCache.find(id);
    return found != sampleCache.end() && found->second.varying;
}

// Scalar values go through here so that a change reaches the set's dirty state. changed() has to
// be asked after setInt(), because it describes the outcome of that store.
void AlembicGeometryReader::storeInt(AttributeId id, int32_t value) {
    Attribute* attribute = requireAttribute(id);
    if (attribute == nullptr) return;
    attribute->setInt(value);
    attributes.markDirty(attribute->changed());
}

// A property the archive lacks leaves the attribute at its present value, which is the default
// after resetMeshData().
void AlembicGeometryReader::readIntProperty(const abc::IInt32Property& property, const abc::ISampleSelector& selector,
                                            AttributeId id) {
    if (!property.valid()) return;
    storeInt(id, property.getValue(selector));
}

// Shifts the stored value up by one, so 0 becomes 1 and 2 becomes 3. The sum is formed in 64 bits:
// 2147483647 gives 2147483648 there, which the clamp brings back to 2147483647.
void AlembicGeometryReader::readIntPropertyPlusOne(const abc::IInt32Property& property,
                                                   const abc::ISampleSelector& selector, AttributeId id) {
    if (!property.valid()) return;
    // The largest value stays as it is rather than overflow.
    const int64_t value = int64_t(property.getValue(selector)) + 1;
    storeInt(id, int32_t(std::min<int64_t>(value, std::numeric_limits<int32_t>::max())));
}

// Blends the two samples around time linearly. When there is nothing to blend, a single sample is
// read through readArrayProperty() instead. Points are matched by index, so the caller uses this
// only while the topology variance is not heterogeneous.
void AlembicGeometryReader::readInterpolatedPositions(AttributeId id, size_t sampleCount,
                                                      const abc::TimeSamplingPtr& sampling,
                                                      const abc::IP3fArrayProperty& property, float time) {
    // Without a usable time or a time sampling there is no position between samples, so sample 0
    // stands in.
    if (std::isnan(time) || !sampling) {
        readArrayProperty<Vec3<float>>(property, abc::ISampleSelector(0), id);
        return;
    }
    const auto [i0, t0] = sampling->getFloorIndex(double(time), int64_t(sampleCount));
    const auto [i1, t1] = sampling->getCeilIndex(double(time), int64_t(sampleCount));
    // On a sample, outside the samples, or between two samples of one time (no weight between them).
    if (i0 == i1 || !(t1 > t0)) {
        readArrayProperty<Vec3<float>>(property, abc::ISampleSelector(i0), id);
        return;
    }
    if (!property.valid()) return;
    Attribute* target = requireAttribute(id);
    if (target == nullptr) return;

    // The first sample is read straight into the result and the second blended into it.
    std::unique_ptr<Vec3<float>[]> result, second;
    uint64_t firstCount = 0, secondCount = 0;
    // The callback is given the element count and returns the memory to fill. The buffer starts
    // uninitialised, and firstCount is kept for the blend and for the array that adopts the
    // buffer.
    const abc::Dimensions firstDimensions = property.readValues(abc::ISampleSelector(i0), [&](uint64_t n) -> void* {
        result = std::make_unique_for_overwrite<Vec3<float>[]>(n);
        firstCount = n;
        return result.get();
    });
    const abc::Dimensions secondDimensions = property.readValues(abc::ISampleSelector(i1), [&](uint64_t n) -> void* {
        second = std::make_unique_for_overwrite<Vec3<float>[]>(n);
        secondCount = n;
        return second.get();
    });
    // Samples of different length are blended over their common part: 8 and 6 points give 6. If
    // either sample has no dimensions the count is 0 and no blend takes place.
    const uint64_t count = firstDimensions.empty() || secondDimensions.empty() ? 0 : std::min(firstCount, secondCount);
    RefPtr<ConstRefArray<Vec3<float>>> positions;
    if (count > 0) {
        // The weight of the later sample. With t0 = 1.0, t1 = 1.5 and time = 1.125, a is 0.25 and
        // b is 0.75. The earlier test for t1 > t0 keeps the divisor above zero.
        const float a = float((double(time) - t0) / (t1 - t0));
        const float b = 1.0f - a;
        Vec3<float>* out = result.get();
        const Vec3<float>* in = second.get();
        // Each element is computed from its own index alone, so the chunks do not depend on each
        // other and the result can overwrite the first sample.
        alembic_chunks::forEachChunk(count, [&](uint64_t, uint64_t begin, uint64_t end) {
            for (uint64_t i = begin; i < end; ++i) {
                out[i].x = out[i].x * b + in[i].x * a;
                out[i].y = out[i].y * b + in[i].y * a;
                out[i].z = out[i].z * b + in[i].z * a;
            }
        });
        // The array takes over the buffer, of which count elements are used out of firstCount
        // allocated. The unique_ptr must then let go, or the memory would be freed twice.
        positions = makeRef<ConstRefArray<Vec3<float>>>(adoptBuffer, result.get(), count, firstCount);
        result.release();
    }
    // With a count of 0, positions is still null here, so the positions of an earlier time do not
    // stay behind.
    target->setFloat3Array(positions);
    attributes.markDirty(target->changed());
    sampleCache[id].lastKey = abc::ArraySampleKey{};  // the data matches no sample
}

// Reads a string parameter given per face as an index array and a table of names. It does nothing
// if the indices are already held and do not vary, or if the parameter is missing, of another
// type, not indexed or not of uniform scope.
void AlembicGeometryReader::readIndexedStringParam(AttributeId namesId, AttributeId indicesId, const std::string& name,
                                                   const abc::ICompoundProperty& compound,
                                                   const abc::ISampleSelector& selector) {
    const Attribute* indices = findAttribute(indicesId);
    if (!isVarying(indicesId) && indices != nullptr && holdsArray(*indices)) return;
    if (!compound.valid()) return;
    const abc::PropertyHeader* header = compound.getPropertyHeader(name);
    if (header == nullptr || !abc::IStringGeomParam::matches(*header)) return;
    const abc::IStringGeomParam param(compound, name);
    if (!param.valid() || !param.isIndexed() || param.getScope() != abc::kUniformScope) return;
    // The names must form a plain list. This is checked before either attribute is written, so a
    // rejected parameter leaves both as they were.
    if (param.getValueProperty().getDimensions(selector).size() != 1) return;
    readArrayProperty<int>(param.getIndexProperty(), selector, indicesId);
    readArrayProperty<char const*>(param.getValueProperty(), selector, namesId);
}

// Returns the mesh-data attributes of the current scene version to their defaults. Attributes
// outside that list, such as import settings, are not touched unless the list names them.
void AlembicGeometryReader::resetMeshData() {
    const AttributeInfoSet& infos = meshDataAttributeInfos().infoSetForVersion(kCurrentSceneVersion);
    for (uint32_t i = 0; i < infos.count(); ++i) {
        Attribute* attribute = requireAttribute(static_cast<AttributeId>(infos.info(i).id));
        if (attribute == nullptr) continue;
        attribute->resetToDefault();
        attributes.markDirty(attribute->changed());
    }
}

// The target's own id selects the source. An id the reader lacks is reported and the target gets
// the null attribute's value, so it does not keep an old one.
void AlembicGeometryReader::copyAttributeInto(Attribute& target) const {
    std::lock_guard lock(mMutex);
    const auto id = static_cast<AttributeId>(target.info().id);
    const Attribute* source = findAttribute(id);
    if (source == nullptr) {
        reportInvalidAttributeId(id);
        target.copyValueFrom(nullAttribute);
        return;
    }
    target.copyValueFrom(*source);
}

// Copies one attribute to a node item under the same lock as the reads. A null item is replaced by
// the fallback node, so the copy has somewhere to go.
void AlembicGeometryReader::copyAttributeToItem(NodeItem* item, AttributeId id) const {
    std::lock_guard lock(mMutex);
    NodeItem& target = item != nullptr ? *item : nullNodeFallback();
    target.copyAttributeFrom(attributes.attribute(id), id, 0);
}

}  // namespace Veltra
