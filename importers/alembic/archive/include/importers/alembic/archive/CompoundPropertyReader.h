// A compound property: the headers of its properties, read once on first use, and a reader for each, made
// when asked for and kept while somebody holds it.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "importers/alembic/archive/LoadOnce.h"
#include "importers/alembic/archive/Ogawa.h"
#include "importers/alembic/archive/PropertyHeader.h"

namespace Veltra::abc {

namespace detail {
struct ArchiveContext;
}
class ArrayPropertyReader;
class ScalarPropertyReader;

class CompoundPropertyReader {
public:
    // Compounds nested deeper than this in one object are refused.
    static constexpr uint32_t kMaxDepth = 1024;

    const PropertyHeader& getHeader() const { return *mHeader; }
    const std::string& getName() const { return mHeader->name; }
    // The name of the archive's file, as its error texts give it.
    const std::string& getArchiveName() const;

    size_t getNumProperties() const;
    // Null (or a throw, by the archive's policy) for an index out of range; null for an unknown name.
    const PropertyHeader* getPropertyHeader(size_t index) const;
    const PropertyHeader* getPropertyHeader(const std::string& name) const;
    // Null when the property is of another kind.
    std::shared_ptr<CompoundPropertyReader> getCompoundProperty(size_t index) const;
    std::shared_ptr<CompoundPropertyReader> getCompoundProperty(const std::string& name) const;
    std::shared_ptr<ScalarPropertyReader> getScalarProperty(size_t index) const;
    std::shared_ptr<ScalarPropertyReader> getScalarProperty(const std::string& name) const;
    std::shared_ptr<ArrayPropertyReader> getArrayProperty(size_t index) const;
    std::shared_ptr<ArrayPropertyReader> getArrayProperty(const std::string& name) const;

    // The compound is child index of the group parent.
    CompoundPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                           std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent, size_t index,
                           uint32_t depth);
    ~CompoundPropertyReader();

private:
    struct Entry {
        std::shared_ptr<const PropertyHeader> header;
        std::weak_ptr<CompoundPropertyReader> compound;
        std::weak_ptr<ScalarPropertyReader> scalar;
        std::weak_ptr<ArrayPropertyReader> array;
    };
    void load() const;
    void parse();
    const Entry* entry(size_t index) const;
    const Entry* entry(const std::string& name) const;
    // The reader of the entry found by index or name, null when it is of another kind.
    template <typename Key, typename Reader>
    std::shared_ptr<Reader> reader(const Key& key, std::weak_ptr<Reader> Entry::*member) const;
    template <typename Reader>
    std::shared_ptr<Reader> make(size_t index) const;

    std::shared_ptr<detail::ArchiveContext> mContext;
    std::shared_ptr<const PropertyHeader> mHeader;
    ogawa::IGroup mParent;
    size_t mGroupIndex;
    uint32_t mDepth;

    mutable detail::LoadOnce mLoaded;
    ogawa::IGroup mGroup;
    std::unordered_map<std::string, size_t> mIndex;
    mutable std::mutex mReaderLock;
    mutable std::vector<Entry> mEntries;
};

}  // namespace Veltra::abc
