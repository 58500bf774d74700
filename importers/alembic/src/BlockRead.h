// The one-copy read of the geometry readers: a numeric array sample read straight from the file into the
// block of a new node-model array whose elements have the file's layout.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RefArrays.h"
#include "importers/alembic/archive/IArrayProperty.h"

namespace Veltra::alembic_arrays {

// A numeric sample read straight into a new array of its elements; null for an empty sample or a failed
// quiet read.
template <typename Element>
RefPtr<ConstRefArray<Element>> readBlock(const abc::IArrayProperty& property, const abc::ISampleSelector& selector) {
    std::unique_ptr<Element[]> block;
    uint64_t count = 0;
    const abc::Dimensions dimensions = property.readValues(selector, [&](uint64_t n) -> void* {
        block = std::make_unique_for_overwrite<Element[]>(n);
        count = n;
        return block.get();
    });
    if (dimensions.empty() || !block) return nullptr;
    RefPtr<ConstRefArray<Element>> array = makeRef<ConstRefArray<Element>>(adoptBuffer, block.get(), count, count);
    block.release();
    return array;
}

}  // namespace Veltra::alembic_arrays
