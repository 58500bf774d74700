// A scalar property: one value of extent PODs (or extent strings) per sample.
#pragma once

#include <cstddef>
#include <memory>

#include "importers/alembic/archive/SampledPropertyReader.h"

namespace Veltra::abc {

class ScalarPropertyReader : public SampledPropertyReader {
public:
    // Copies sample index into dst: extent PODs, or extent std::string (std::wstring) objects for the
    // string types. An index out of range throws (or, quietly, leaves dst as it was).
    void getSample(size_t index, void* dst) const;

    ScalarPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                         std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent, size_t index);

private:
    void readSample(size_t index, void* dst) const;
};

}  // namespace Veltra::abc
