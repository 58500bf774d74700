// Reads every sample of a whole archive, as the tests of damaged archives and the fuzz target do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/ArrayPropertyReader.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"
#include "importers/alembic/archive/ObjectReader.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace abctest {

namespace abc = Veltra::abc;

// Reads every sample of every property below compound; returns how many samples were read. Null readers
// (the quiet policy's answer to damage) are skipped.
inline size_t readAllSamples(const abc::CompoundPropertyReader& compound) {
    size_t samples = 0;
    for (size_t i = 0; i < compound.getNumProperties(); ++i) {
        const abc::PropertyHeader* header = compound.getPropertyHeader(i);
        if (!header) continue;
        if (header->isCompound()) {
            if (auto child = compound.getCompoundProperty(i)) samples += readAllSamples(*child);
        } else if (header->isScalar()) {
            auto property = compound.getScalarProperty(i);
            if (!property) continue;
            const abc::PlainOldDataType pod = header->dataType.getPod();
            const size_t extent = header->dataType.getExtent();
            std::vector<uint8_t> scalar(pod == abc::kStringPOD || pod == abc::kWstringPOD ? 0 : header->dataType.getNumBytes());
            std::vector<std::string> strings(pod == abc::kStringPOD ? extent : 0);
            std::vector<std::wstring> wstrings(pod == abc::kWstringPOD ? extent : 0);
            void* dst = pod == abc::kStringPOD    ? static_cast<void*>(strings.data())
                        : pod == abc::kWstringPOD ? static_cast<void*>(wstrings.data())
                                                  : static_cast<void*>(scalar.data());
            for (size_t s = 0; s < property->getNumSamples(); ++s, ++samples) property->getSample(s, dst);
        } else if (auto property = compound.getArrayProperty(i)) {
            for (size_t s = 0; s < property->getNumSamples(); ++s, ++samples) {
                property->getSample(s);
                property->getKey(s);
            }
        }
    }
    return samples;
}

inline size_t readAllSamples(const abc::ObjectReader& object) {
    size_t samples = 0;
    if (auto properties = object.getProperties()) samples += readAllSamples(*properties);
    for (size_t i = 0; i < object.getNumChildren(); ++i)
        if (auto child = object.getChild(i)) samples += readAllSamples(*child);
    return samples;
}

inline size_t readAllSamples(const abc::ArchiveReader& archive) {
    size_t samples = 0;
    for (size_t i = 0; i < archive.getNumTimeSamplings(); ++i) archive.getTimeSampling(i);
    if (auto top = archive.getTop()) samples += readAllSamples(*top);
    return samples;
}

// Reads everything of the archive in bytes under the throwing policy: the text of the first refusal, empty
// when nothing was refused.
inline std::string refusalText(const std::vector<uint8_t>& bytes, const std::string& name) {
    try {
        readAllSamples(*abc::ArchiveReader::open(std::make_shared<abc::MemorySource>(bytes), name));
    } catch (const abc::Exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace abctest
