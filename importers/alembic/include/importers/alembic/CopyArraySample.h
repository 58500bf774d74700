// copyArraySample: a new shared array holding the elements of an Alembic typed array sample, copied in order.
// The element types are those of the node model whose layout equals the trait's value (float, int from Int32
// or, bit for bit, Uint32, Vec2 and Vec3 of float); strings and (u, v) as (u, v, 0) have their own conversions
// (stringArrayFromSample, vec3ArrayFromUvSample).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "foundation/RefArrays.h"
#include "importers/alembic/archive/TypedArraySample.h"

namespace Veltra {

// The element count is the product of the sample's dimensions: 0 for a sample without dimensions or data.
template <typename Element, typename Traits>
RefPtr<ConstRefArray<Element>> copyArraySample(const abc::TypedArraySample<Traits>& sample) {
    static_assert(std::is_trivially_copyable_v<Element> && sizeof(Element) == sizeof(typename Traits::value_type),
                  "copyArraySample copies elements of the trait's own layout");
    if (sample.getDimensions().empty() || sample.get() == nullptr || sample.size() == 0)
        return makeRef<ConstRefArray<Element>>(nullptr, 0);
    const uint64_t count = sample.size();
    auto block = std::make_unique_for_overwrite<Element[]>(count);
    std::memcpy(static_cast<void*>(block.get()), sample.get(), count * sizeof(Element));
    RefPtr<ConstRefArray<Element>> array = makeRef<ConstRefArray<Element>>(adoptBuffer, block.get(), count, count);
    block.release();
    return array;
}

}  // namespace Veltra
