// The table of file resources a scene write has saved, so that items with the same embedded data save one
// resource.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "files/VlsWriter.h"
#include "nodes/Attribute.h"

namespace Veltra {

// The file resources saved during one write, so that items with the same embedded data save one resource.
class VlsWriter::SavedResources : public EmbeddedDataCache {
public:
    FileDataRef<> find(const AttributeSet& attributes) override {
        for (const auto& [saved, resource] : entries_)
            if (sameValues(*saved, attributes)) return resource;
        return nullptr;
    }
    void add(const AttributeSet& attributes, const FileDataRef<>& resource) override {
        entries_.emplace_back(std::make_unique<AttributeSet>(attributes), resource);
    }

private:
    static bool sameValues(const AttributeSet& a, const AttributeSet& b) {
        if (&a.infoSet() != &b.infoSet()) return false;
        for (uint32_t i = 0; i < a.count(); ++i)
            if (a.attributeIx(i).notEquals(b.attributeIx(i))) return false;
        return true;
    }
    std::vector<std::pair<std::unique_ptr<AttributeSet>, FileDataRef<>>> entries_;
};

}  // namespace Veltra
