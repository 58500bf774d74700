// What the writers of one archive share: the container, the archive metadata, the time samplings, the
// indexed metadata, and the tree of objects and properties. Sample data goes to the container as it is set;
// the groups and headers of objects and properties are written when the archive finishes.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "importers/alembic/archive/ArraySample.h"
#include "importers/alembic/archive/Digest.h"
#include "importers/alembic/archive/Exception.h"
#include "importers/alembic/archive/ObjectHeader.h"
#include "importers/alembic/archive/OgawaWriter.h"
#include "importers/alembic/archive/PropertyHeader.h"
#include "importers/alembic/archive/TimeSampling.h"

namespace Veltra::abc::detail {

struct WriterProperty;

struct WriterCompound {
    std::string name;
    std::vector<std::unique_ptr<WriterProperty>> properties;
    std::unordered_map<std::string, size_t> names;
    // 1 for an object's own compound.
    uint32_t depth = 1;
};

struct WriterProperty {
    std::string name;
    PropertyType type = PropertyType::kCompound;
    DataType dataType;
    std::string metaText;
    uint32_t metaIndex = 0;
    uint32_t timeSamplingIndex = 0;
    std::unique_ptr<WriterCompound> compound;

    // Samples set, the first and last that differ from the one before (both 0: every sample is the first)
    // and the repeats of the last stored sample not yet known to precede a change.
    uint32_t numSamples = 0;
    uint32_t firstChanged = 0;
    uint32_t lastChanged = 0;
    uint32_t pendingRepeats = 0;
    // The child entries of the stored samples: one per sample of a scalar, values and dimensions of an array.
    std::vector<uint64_t> entries;
    uint64_t lastSize = 0;
    Digest lastDigest{};
    Dimensions lastDimensions;
    uint64_t firstCount = 0;
    bool homogeneous = true;
    bool scalarLike = true;
};

struct WriterObject {
    ObjectHeader header;
    std::string metaText;
    uint32_t metaIndex = 0;
    WriterCompound properties;
    std::vector<std::unique_ptr<WriterObject>> children;
    std::unordered_map<std::string, size_t> names;
    uint32_t depth = 0;
};

struct WriterContext {
    explicit WriterContext(std::ostream& stream) : container(stream) {}

    // Throws once the archive is finished or its stream failed.
    void checkWritable() const;
    // Throws for a name the reader could not tell apart: empty, holding "/", or taken in names.
    static void checkName(const char* what, const std::string& name,
                          const std::unordered_map<std::string, size_t>& names);
    // Throws for a data type that has no values to store.
    static void checkDataType(const std::string& name, const DataType& dataType);
    // The metadata index of a text: 0 for the empty text, a table entry for texts of at most 255 bytes while
    // the table has room, else kInlineMetaData.
    uint32_t indexMetaData(const std::string& text);
    // Records one sample of size value bytes with its digest (and dimensions for an array); write stores
    // it, returning its child entries, only when it differs from the sample before.
    template <typename Write>
    void recordSample(WriterProperty& property, const Digest& digest, uint64_t size, const Dimensions* dimensions,
                      Write&& write);
    // Records count repeats of the property's last sample.
    void recordRepeats(WriterProperty& property, uint64_t count);
    void finish();

    static constexpr uint32_t kInlineMetaData = 0xFF;
    static constexpr size_t kMaxIndexedMetaData = 254;

    ogawa::OArchive container;
    // The file and library versions, written first.
    uint64_t versionEntries[2] = {};
    MetaData metaData;
    std::vector<TimeSamplingPtr> timeSamplings{std::make_shared<const TimeSampling>()};
    std::vector<std::string> metaDataTable;
    std::unordered_map<std::string, uint32_t> metaDataIndex;
    WriterObject top;
    // Scratch bytes of string and bool values, reused from sample to sample.
    std::vector<uint8_t> scratch;
    bool finished = false;
};

template <typename Write>
void WriterContext::recordSample(WriterProperty& property, const Digest& digest, uint64_t size,
                                 const Dimensions* dimensions, Write&& write) {
    if (property.numSamples == UINT32_MAX)
        throw Exception("Alembic archive writer: property '" + property.name + "' holds the most samples there can be");
    const size_t perSample = property.type == PropertyType::kArray ? 2 : 1;
    const bool same = property.numSamples > 0 && property.lastSize == size && property.lastDigest == digest &&
                      (!dimensions || *dimensions == property.lastDimensions);
    if (!same) {
        const auto stored = write();
        if (property.numSamples > 0) {
            const size_t last = property.entries.size() - perSample;
            for (uint32_t i = 0; i < property.pendingRepeats; ++i)
                for (size_t k = 0; k < perSample; ++k) property.entries.push_back(property.entries[last + k]);
            property.pendingRepeats = 0;
            if (property.firstChanged == 0) property.firstChanged = property.numSamples;
            property.lastChanged = property.numSamples;
        }
        property.entries.insert(property.entries.end(), stored.begin(), stored.end());
        property.lastSize = size;
        property.lastDigest = digest;
        if (dimensions) property.lastDimensions = *dimensions;
    } else if (property.firstChanged > 0) {
        ++property.pendingRepeats;
    }
    ++property.numSamples;
}

inline void WriterContext::recordRepeats(WriterProperty& property, uint64_t count) {
    if (property.numSamples == 0)
        throw Exception("Alembic archive writer: repeats of property '" + property.name + "' before its first sample");
    if (count > UINT32_MAX - property.numSamples)
        throw Exception("Alembic archive writer: property '" + property.name + "' holds the most samples there can be");
    // Repeats before the first change are the first sample's; later ones wait for a change to be stored.
    if (property.firstChanged > 0) property.pendingRepeats += uint32_t(count);
    property.numSamples += uint32_t(count);
}

}  // namespace Veltra::abc::detail
