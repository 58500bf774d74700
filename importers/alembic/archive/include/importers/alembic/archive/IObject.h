// An object of an archive as the schemas see it: header, parent, children and properties, with instances
// resolved. An instance root (metadata "isInstance=1" and the string ".instanceSource") shows its source's
// header, properties and children, and the full names below it continue from the instance's own path. An
// instance whose source is missing, is itself or its own ancestor shows no properties and no children.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "importers/alembic/archive/ErrorPolicy.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/ObjectHeader.h"

namespace Veltra::abc {

class ArchiveReader;
class ICompoundProperty;
class ObjectReader;

namespace detail {
struct ObjectNode;
}

class IObject {
public:
    // Instance sources are followed through at most this many other instances.
    static constexpr int kMaxInstanceHops = 64;

    IObject() = default;
    // The child name of parent, under parent's policy or the one given; invalid when there is none.
    IObject(const IObject& parent, const std::string& name);
    IObject(const IObject& parent, const std::string& name, ErrorPolicy policy);

    bool valid() const;
    explicit operator bool() const { return valid(); }

    // The object's own name and its full name below the top object ("/" for the top object); empty for an
    // invalid object.
    const std::string& getName() const;
    const std::string& getFullName() const;
    // The header of what the object shows (an instance root's source); an empty header when invalid.
    const ObjectHeader& getHeader() const;
    const MetaData& getMetaData() const { return getHeader().metaData; }

    IObject getParent() const;
    size_t getNumChildren() const;
    // Null for an index out of range (which throws under the throwing policy) or an unknown name.
    const ObjectHeader* getChildHeader(size_t index) const;
    const ObjectHeader* getChildHeader(const std::string& name) const;
    // Invalid for an index out of range (which throws under the throwing policy) or an unknown name.
    IObject getChild(size_t index) const;
    IObject getChild(const std::string& name) const;
    // Invalid for an invalid object and for an instance that shows nothing.
    ICompoundProperty getProperties() const;
    IArchive getArchive() const;

    bool isInstanceRoot() const;
    // An instance root or an object below one: shown through an instance.
    bool isInstanceDescendant() const;
    // The stored ".instanceSource" of an instance root, empty otherwise.
    std::string instanceSourcePath() const;

    ErrorPolicy getErrorPolicy() const { return mErrors.policy(); }
    const ErrorHandler& getErrorHandler() const { return mErrors; }
    std::string getErrorText() const { return mErrors.errorText(); }

protected:
    void setErrorPolicy(ErrorPolicy policy) { mErrors.setPolicy(policy); }
    // Makes this object invalid and reports what under its policy: "Alembic archive '<file>': object
    // '<path>' <what>".
    void fail(const std::string& what);

private:
    friend class IArchive;
    IObject(std::shared_ptr<const ArchiveReader> archive, std::shared_ptr<ObjectReader> top, ErrorPolicy policy);
    IObject(std::shared_ptr<const ArchiveReader> archive, std::shared_ptr<const detail::ObjectNode> node,
            ErrorPolicy policy);

    std::shared_ptr<const ArchiveReader> mArchive;
    std::shared_ptr<const detail::ObjectNode> mNode;
    ErrorHandler mErrors;
};

}  // namespace Veltra::abc
