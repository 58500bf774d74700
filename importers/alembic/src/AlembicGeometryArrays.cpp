// The typed array reads and stores of the geometry reader: the cache rule shared by every array attribute and
// the conversion of each trait's samples into the node model's arrays. Arrays whose element layout equals the
// file's are read straight into the new array's block, one copy from the file.
#include <memory>
#include <type_traits>

#include "BlockRead.h"
#include "importers/alembic/AlembicConversions.h"
#include "importers/alembic/AlembicGeometryReader.h"

namespace Veltra {

namespace alembic_arrays {

// The selected sample of property as an array of Element.
template <typename Element, typename Traits>
RefPtr<ConstRefArray<Element>> readConverted(const abc::ITypedArrayProperty<Traits>& property,
                                             const abc::ISampleSelector& selector) {
    // The conversion is chosen at compile time from the file's trait and the wanted element.
    // Strings and UVs widened to three components need a pass of their own; V2f read as Vec2 falls
    // through to the block read.
    if constexpr (std::is_same_v<Traits, abc::StringTPTraits>) {
        static_assert(std::is_same_v<Element, char const*>);
        return stringArrayFromSample(property.get(selector));
    } else if constexpr (std::is_same_v<Traits, abc::V2fTPTraits> && std::is_same_v<Element, Vec3<float>>) {
        return vec3ArrayFromUvSample(property.get(selector));
    } else {
        // Equal size is what the check demands, not equal type. Uint32 therefore passes as int,
        // and a stored 4294967295 is read as -1.
        static_assert(std::is_trivially_copyable_v<Element> && sizeof(Element) == sizeof(typename Traits::value_type),
                      "a block read needs the file's element layout");
        return readBlock<Element>(property, selector);
    }
}

// These overloads let the templates below choose the attribute's setter by element type; a new
// element type needs one here as well.
void setArray(Attribute& attribute, const RefPtr<ConstRefArray<Vec3<float>>>& array) {
    attribute.setFloat3Array(array);
}
void setArray(Attribute& attribute, const RefPtr<ConstRefArray<Vec2<float>>>& array) {
    attribute.setFloat2Array(array);
}
void setArray(Attribute& attribute, const RefPtr<ConstRefArray<int>>& array) { attribute.setIntArray(array); }
void setArray(Attribute& attribute, const RefPtr<ConstRefArray<float>>& array) { attribute.setFloatArray(array); }
void setArray(Attribute& attribute, const RefPtr<ConstRefArray<char const*>>& array) {
    attribute.setStringArray(array);
}

}  // namespace alembic_arrays

// Reads the selected sample into the attribute unless the array held there is still right.
// Constant properties are settled without asking for a key, the others by comparing the sample's
// key with that of the last read.
template <typename Element, typename Traits>
void AlembicGeometryReader::readArrayProperty(const abc::ITypedArrayProperty<Traits>& property,
                                              const abc::ISampleSelector& selector, AttributeId id) {
    // An absent property leaves the attribute and its cache entry alone.
    if (!property.valid()) return;
    const bool constant = property.isConstant();
    SampleCacheEntry& entry = sampleCache[id];
    // Raised even if the read is skipped further down, and never lowered here, because
    // setCurvesVertexWidth and setCurvesPerStrandUv ask whether the counts vary.
    if (!constant) entry.varying = true;
    Attribute* target = requireAttribute(id);
    // Requires an array to be held, so that after a reset even a constant property is read again.
    if (constant && target != nullptr && holdsArray(*target)) return;
    const abc::ArraySampleKey key = property.getKey(selector);
    // An Alembic key is derived from the sample's content, so two sample indices with identical
    // data share one. If samples 4 and 5 are equal, moving from one to the other reads nothing and
    // marks nothing dirty.
    if (target != nullptr && holdsArray(*target) && key == entry.lastKey) return;
    if (target == nullptr) {
        reportInvalidAttributeId(id);  // again, where the value would be stored
        return;
    }
    // Comes before the key is recorded: if the read throws, lastKey still names the previous
    // sample and the next call tries again.
    alembic_arrays::setArray(*target, alembic_arrays::readConverted<Element>(property, selector));
    attributes.markDirty(target->changed());
    entry.lastKey = key;
}

// Stores an array the caller has already computed, with no cache test, so callers decide
// beforehand whether the work is needed. A null array is passed on to the setter, as happens for
// uniform widths without vertex counts.
template <typename Element>
void AlembicGeometryReader::storeArray(AttributeId id, const RefPtr<ConstRefArray<Element>>& array) {
    Attribute* target = requireAttribute(id);
    if (target == nullptr) return;
    alembic_arrays::setArray(*target, array);
    attributes.markDirty(target->changed());
}

// The two element types that the curves reader computes itself; another type needs its own line
// here, as the body is only visible in this file.
template void AlembicGeometryReader::storeArray<float>(AttributeId, const RefPtr<ConstRefArray<float>>&);
template void AlembicGeometryReader::storeArray<Vec2<float>>(AttributeId, const RefPtr<ConstRefArray<Vec2<float>>>&);

// One line per pair of element and trait. Using a pair that isn't listed compiles in the other
// readers but fails at link time.
template void AlembicGeometryReader::readArrayProperty<Vec3<float>, abc::P3fTPTraits>(
    const abc::ITypedArrayProperty<abc::P3fTPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<Vec3<float>, abc::V3fTPTraits>(
    const abc::ITypedArrayProperty<abc::V3fTPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<Vec3<float>, abc::N3fTPTraits>(
    const abc::ITypedArrayProperty<abc::N3fTPTraits>&, const abc::ISampleSelector&, AttributeId);
// V2f is listed for two elements: here each pair gains a zero third component, while the Vec2 form
// below keeps the file's layout.
template void AlembicGeometryReader::readArrayProperty<Vec3<float>, abc::V2fTPTraits>(
    const abc::ITypedArrayProperty<abc::V2fTPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<Vec2<float>, abc::V2fTPTraits>(
    const abc::ITypedArrayProperty<abc::V2fTPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<int, abc::Int32TPTraits>(
    const abc::ITypedArrayProperty<abc::Int32TPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<int, abc::Uint32TPTraits>(
    const abc::ITypedArrayProperty<abc::Uint32TPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<float, abc::Float32TPTraits>(
    const abc::ITypedArrayProperty<abc::Float32TPTraits>&, const abc::ISampleSelector&, AttributeId);
template void AlembicGeometryReader::readArrayProperty<char const*, abc::StringTPTraits>(
    const abc::ITypedArrayProperty<abc::StringTPTraits>&, const abc::ISampleSelector&, AttributeId);

}  // namespace Veltra
