// One object of an archive: its header, its properties and its children. The object's group and its child
// headers are read once, on first use, and never change afterwards. Child readers are made when asked for and
// kept only while somebody holds them, so a walk over a large archive holds no more than its path.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "importers/alembic/archive/ObjectHeader.h"
#include "importers/alembic/archive/LoadOnce.h"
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

    const ObjectHeader& getHeader() const { return *mHeader; }
    const std::string& getName() const { return mHeader->name; }
    const std::string& getFullName() const { return mHeader->fullName; }
    const MetaData& getMetaData() const { return mHeader->metaData; }
    // The name of the archive's file, as its error texts give it.
    const std::string& getArchiveName() const;

    size_t getNumChildren() const;
    // Null (or a throw, by the archive's policy) for an index out of range; null for an unknown name.
    const ObjectHeader* getChildHeader(size_t index) const;
    const ObjectHeader* getChildHeader(const std::string& name) const;
    std::shared_ptr<ObjectReader> getChild(size_t index) const;
    std::shared_ptr<ObjectReader> getChild(const std::string& name) const;
    std::shared_ptr<CompoundPropertyReader> getProperties() const;

    // The object is child index of the group parent.
    ObjectReader(std::shared_ptr<detail::ArchiveContext> context, std::shared_ptr<const ObjectHeader> header,
                 ogawa::IGroup parent, size_t index, uint32_t depth);
    ~ObjectReader();

private:
    void load() const;
    void parse();
    // Loads the object; throws for an index past its children.
    void checkChildIndex(size_t index) const;
    std::shared_ptr<ObjectReader> child(size_t index) const;

    std::shared_ptr<detail::ArchiveContext> mContext;
    std::shared_ptr<const ObjectHeader> mHeader;
    ogawa::IGroup mParent;
    size_t mIndex;
    uint32_t mDepth;

    mutable detail::LoadOnce mLoaded;
    ogawa::IGroup mGroup;
    std::vector<std::shared_ptr<const ObjectHeader>> mChildHeaders;
    std::unordered_map<std::string, size_t> mChildIndex;
    std::shared_ptr<CompoundPropertyReader> mProperties;
    mutable std::mutex mChildLock;
    mutable std::vector<std::weak_ptr<ObjectReader>> mChildren;
};

}  // namespace Veltra::abc
