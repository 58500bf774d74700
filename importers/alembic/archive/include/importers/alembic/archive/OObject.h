// An object being written: made below its parent with a name and metadata, holding properties and children.
#pragma once

#include <memory>
#include <string>

#include "importers/alembic/archive/MetaData.h"
#include "importers/alembic/archive/ObjectHeader.h"

namespace Veltra::abc {

class OArchive;
class OCompoundProperty;

namespace detail {
struct WriterContext;
struct WriterObject;
}  // namespace detail

class OObject {
public:
    // Objects are nested at most this deep below the top object, as the reader accepts.
    static constexpr uint32_t kMaxDepth = 1024;

    OObject() = default;
    // A new child of parent. Throws abc::Exception for an empty name, a name holding "/", a name the parent
    // has already, nesting deeper than kMaxDepth and a finished archive.
    OObject(const OObject& parent, const std::string& name, const MetaData& metaData = {});

    bool valid() const { return mNode != nullptr; }
    const std::string& getName() const;
    const std::string& getFullName() const;
    const ObjectHeader& getHeader() const;
    const MetaData& getMetaData() const { return getHeader().metaData; }
    size_t getNumChildren() const;
    // The header of the child of that name; null when there is none.
    const ObjectHeader* getChildHeader(const std::string& name) const;
    const ObjectHeader* getChildHeader(size_t index) const;
    // The object's own compound property.
    OCompoundProperty getProperties() const;

private:
    friend class OArchive;
    OObject(std::shared_ptr<detail::WriterContext> context, detail::WriterObject* node)
        : mContext(std::move(context)), mNode(node) {}

    std::shared_ptr<detail::WriterContext> mContext;
    detail::WriterObject* mNode = nullptr;
};

}  // namespace Veltra::abc
