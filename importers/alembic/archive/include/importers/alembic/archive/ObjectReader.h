// One object of an archive: its header, its properties and its children. The child headers are read once,
// on first use, and never change afterwards.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "importers/alembic/archive/ObjectHeader.h"
#include "importers/alembic/archive/Ogawa.h"

namespace Veltra::abc {

namespace detail {
struct ArchiveContext;
}
class CompoundPropertyReader;

class ObjectReader {
public:
    // Objects nested deeper than this below the top object are refused.
    static constexpr uint32_t kMaxDepth = 1024;

    const ObjectHeader& getHeader() const { return mHeader; }
    const std::string& getName() const { return mHeader.name; }
    const std::string& getFullName() const { return mHeader.fullName; }
    const MetaData& getMetaData() const { return mHeader.metaData; }

    size_t getNumChildren() const;
    // Null (or a throw, by the archive's policy) for an index out of range; null for an unknown name.
    const ObjectHeader* getChildHeader(size_t index) const;
    const ObjectHeader* getChildHeader(const std::string& name) const;
    std::shared_ptr<ObjectReader> getChild(size_t index) const;
    std::shared_ptr<ObjectReader> getChild(const std::string& name) const;
    std::shared_ptr<CompoundPropertyReader> getProperties() const;

    ObjectReader(std::shared_ptr<detail::ArchiveContext> context, ObjectHeader header, ogawa::IGroup group,
                 uint32_t depth);
    ~ObjectReader();

private:
    void load() const;
    void parse();

    std::shared_ptr<detail::ArchiveContext> mContext;
    ObjectHeader mHeader;
    ogawa::IGroup mGroup;
    uint32_t mDepth;

    mutable std::once_flag mLoaded;
    std::vector<std::shared_ptr<ObjectReader>> mChildren;
    std::unordered_map<std::string, size_t> mChildIndex;
    std::shared_ptr<CompoundPropertyReader> mProperties;
};

}  // namespace Veltra::abc
