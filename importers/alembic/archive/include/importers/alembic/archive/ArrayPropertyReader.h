// An array property: per sample an array of elements of extent PODs (or strings) with its dimensions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/SampledPropertyReader.h"

namespace Veltra::abc {

class ArrayPropertyReader : public SampledPropertyReader {
public:
    bool isScalarLike() const { return mHeader->scalarLike; }

    // Null (quiet policy) or a throw for an index out of range or a damaged sample.
    ArraySamplePtr getSample(size_t index) const;
    // Reads the digest and the dimensions only.
    ArraySampleKey getKey(size_t index) const;
    Dimensions getDimensions(size_t index) const;
    // Reads the values of a numeric sample (without its digest) straight into the block allocate(n) gives for
    // its n elements, once its dimensions were checked against the stored bytes; allocate is not called for a
    // sample without elements. Gives the dimensions (none, quietly, for a failed read).
    Dimensions readValues(size_t index, const std::function<void*(uint64_t elements)>& allocate) const;

    ArrayPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                        std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent, size_t index);

private:
    struct Stored;
    Stored locate(size_t index) const;
    ArraySamplePtr readSample(size_t index) const;
};

}  // namespace Veltra::abc
