// An array sample seen as values of one trait: the shared sample itself and a typed view of its values. The
// view is made only after the sample's data type, byte count and alignment were checked to fit the trait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/PropertyTraits.h"

namespace Veltra::abc {

template <typename Traits>
class TypedArraySample {
public:
    using value_type = typename Traits::value_type;

    TypedArraySample() = default;
    // Throws abc::Exception when sample's values are not of the trait's type, size or alignment.
    explicit TypedArraySample(ArraySamplePtr sample) : mSample(std::move(sample)) {
        if (!mSample) return;
        if (mSample->getDataType() != Traits::dataType())
            throw Exception("an array sample of " + mSample->getDataType().text() + " read as " +
                            Traits::dataType().text());
        mSize = mSample->size();
        if (mSize == 0) return;
        const void* data = mSample->getData();
        if constexpr (Traits::pod != kStringPOD) {
            static_assert(std::is_standard_layout_v<value_type>);
            if (mSample->numBytes() != mSize * sizeof(value_type))
                throw Exception("an array sample of " + std::to_string(mSample->numBytes()) + " bytes read as " +
                                std::to_string(mSize) + " values of " + std::to_string(sizeof(value_type)) +
                                " bytes");
        }
        if (reinterpret_cast<uintptr_t>(data) % alignof(value_type) != 0)
            throw Exception("an array sample whose values are not aligned for " + Traits::dataType().text());
        mValues = static_cast<const value_type*>(data);
    }

    bool valid() const { return mSample != nullptr; }
    explicit operator bool() const { return valid(); }
    // Elements (each one value of the trait); 0 for an invalid sample.
    size_t size() const { return mSize; }
    const value_type* get() const { return mValues; }
    const value_type& operator[](size_t index) const { return mValues[index]; }
    const value_type* begin() const { return mValues; }
    const value_type* end() const { return mValues + mSize; }
    const Dimensions& getDimensions() const {
        static const Dimensions kNone;
        return mSample ? mSample->getDimensions() : kNone;
    }
    const ArraySamplePtr& getSample() const { return mSample; }

private:
    ArraySamplePtr mSample;
    const value_type* mValues = nullptr;
    size_t mSize = 0;
};

}  // namespace Veltra::abc
