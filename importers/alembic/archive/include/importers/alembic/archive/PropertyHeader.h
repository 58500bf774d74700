// What a compound property says of each of its properties: name, kind, data type, metadata, time sampling
// and which samples are stored.
#pragma once

#include <cstdint>
#include <string>

#include "importers/alembic/archive/DataType.h"
#include "importers/alembic/archive/MetaData.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc {

enum class PropertyType { kCompound, kScalar, kArray };

struct PropertyHeader {
    std::string name;
    PropertyType propertyType = PropertyType::kCompound;
    // An array property whose every sample holds one value.
    bool scalarLike = false;
    bool homogeneous = false;
    DataType dataType;
    MetaData metaData;
    uint32_t timeSamplingIndex = 0;
    TimeSamplingPtr timeSampling;
    // Samples of the property, and the first and last sample that differ from the one before (both 0: all
    // samples are the first).
    uint32_t numSamples = 0;
    uint32_t firstChangedIndex = 0;
    uint32_t lastChangedIndex = 0;

    const std::string& getName() const { return name; }
    PropertyType getPropertyType() const { return propertyType; }
    bool isCompound() const { return propertyType == PropertyType::kCompound; }
    bool isScalar() const { return propertyType == PropertyType::kScalar; }
    bool isArray() const { return propertyType == PropertyType::kArray; }
    const DataType& getDataType() const { return dataType; }
    const MetaData& getMetaData() const { return metaData; }
    const TimeSamplingPtr& getTimeSampling() const { return timeSampling; }

    // Samples stored in the file: 0 without samples, 1 when every sample is the first.
    uint32_t numStoredSamples() const;
    // The stored sample that sample index reads.
    uint32_t storedIndex(uint32_t index) const;
    bool isConstant() const { return numStoredSamples() <= 1; }
};

}  // namespace Veltra::abc
