// Objects of the schema layer: a chain of nodes from the top object down to each object, so that parents and
// the full names below instances are known, and the resolution of instance roots to their sources.
#include "importers/alembic/archive/IObject.h"

#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"
#include "importers/alembic/archive/IArchive.h"
#include "importers/alembic/archive/ICompoundProperty.h"
#include "importers/alembic/archive/ObjectReader.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace Veltra::abc {

namespace detail {

// Builds and walks the object tree as seen through instances. Each IObject holds one node, which
// links up to its parents; makeChild creates the next node down and, for an instance root, calls
// findShown to walk from the top to the source. That walk uses makeChild again, so sources lying
// below other instances resolve too, with a hop count limiting the recursion. Children, properties
// and headers come from the shown object, while names and paths follow the route taken.
struct ObjectNode {
    // The object as stored, and what it shows: itself, an instance root's source, or nothing.
    std::shared_ptr<ObjectReader> stored;
    std::shared_ptr<ObjectReader> shown;
    // Links run upwards only, so holding a node keeps its ancestors alive without a cycle of
    // ownership. Null for the top object.
    std::shared_ptr<const ObjectNode> parent;
    // The path walked to get here, which below an instance differs from the stored path: the
    // source's child /src/mesh reached through /inst is /inst/mesh.
    std::string fullName;
    // The path as stored, kept even when it leads to no usable object.
    std::string instanceSource;
    bool instanceRoot = false;
    // Set for objects below an instance root, not for the root itself unless it lies below another
    // one.
    bool instanceDescendant = false;
};

}  // namespace detail

namespace {

using detail::ObjectNode;

// Compares whole path steps: /a is an ancestor of /a/b, but not of /ab, because the character
// after the prefix must be a slash. The top object is an ancestor of every path.
bool isSelfOrAncestor(const std::string& ancestor, const std::string& path) {
    if (ancestor == "/" || ancestor == path) return true;
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '/';
}

// The stored ".instanceSource" of an instance root; false for an object that is none.
bool readInstanceSource(const ObjectReader& object, std::string& source) {
    if (object.getMetaData().get("isInstance") != "1") return false;
    const auto properties = object.getProperties();
    const PropertyHeader* header = properties ? properties->getPropertyHeader(".instanceSource") : nullptr;
    // The type is checked before reading because getSample writes through an untyped pointer, here
    // into exactly one std::string. A property without samples has no sample 0 to read.
    if (!header || !header->isScalar() || header->dataType != DataType(kStringPOD, 1) || header->numSamples == 0)
        return false;
    properties->getScalarProperty(".instanceSource")->getSample(0, &source);
    return true;
}

// Declared ahead because findShown and makeChild call each other.
std::shared_ptr<const ObjectNode> makeChild(const ArchiveReader& archive, const std::shared_ptr<const ObjectNode>& parent,
                                            std::shared_ptr<ObjectReader> child, int hops);

// What the object at path shows, found from the top object; null when a step is missing or the sources lead
// through too many instances.
std::shared_ptr<ObjectReader> findShown(const ArchiveReader& archive, const std::string& path, int hops) {
    // Each instance resolved on the way adds one hop, so instances that refer to each other end
    // here instead of recursing without end.
    if (hops > IObject::kMaxInstanceHops) return nullptr;
    auto node = std::make_shared<ObjectNode>();
    node->stored = node->shown = archive.getTop();
    node->fullName = "/";
    std::shared_ptr<const ObjectNode> current = std::move(node);
    // The leading slash is optional, and an empty path or a lone slash gives the top object. For
    // /a/b the loop takes a from position 1, then b from position 3, and stops at the end of the
    // path.
    size_t start = !path.empty() && path[0] == '/' ? 1 : 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Nothing can be looked up below an instance whose source did not resolve. An empty name
        // comes from a doubled slash, as in /a//b.
        if (!current->shown || name.empty()) return nullptr;
        std::shared_ptr<ObjectReader> child = current->shown->getChild(name);
        if (!child) return nullptr;
        // The step goes through makeChild so that an instance in the middle of the path continues
        // in its source.
        current = makeChild(archive, current, std::move(child), hops);
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return current->shown;
}

// An instance whose source is one of the objects on its own path (or holds one) would show itself again.
bool leadsBackToItself(const ObjectNode& instance, const ObjectReader& source) {
    // The walk starts at the instance itself and covers both the stored and the shown path of each
    // node, since below an instance the two differ. For an instance stored at /a/b/i, the sources
    // /a, /a/b and / are refused, while /a/c is accepted.
    for (const ObjectNode* node = &instance; node; node = node->parent.get()) {
        if (isSelfOrAncestor(source.getFullName(), node->stored->getFullName())) return true;
        if (node->shown && isSelfOrAncestor(source.getFullName(), node->shown->getFullName())) return true;
    }
    return false;
}

std::shared_ptr<const ObjectNode> makeChild(const ArchiveReader& archive, const std::shared_ptr<const ObjectNode>& parent,
                                            std::shared_ptr<ObjectReader> child, int hops) {
    if (!child) return nullptr;
    auto node = std::make_shared<ObjectNode>();
    node->stored = std::move(child);
    node->parent = parent;
    // The top's name already ends in a slash, so no second one is added: the top gives /a, and /a
    // gives /a/b.
    node->fullName = (parent->fullName == "/" ? "/" : parent->fullName + "/") + node->stored->getName();
    node->instanceDescendant = parent->instanceRoot || parent->instanceDescendant;
    if (readInstanceSource(*node->stored, node->instanceSource)) {
        node->instanceRoot = true;
        std::shared_ptr<ObjectReader> source = findShown(archive, node->instanceSource, hops + 1);
        // When the source is missing or leads back, shown stays null: the object still has its
        // name and path, but no children and no properties.
        if (source && !leadsBackToItself(*node, *source)) node->shown = std::move(source);
    } else {
        node->shown = node->stored;
    }
    return node;
}

// Lets the getters that return references answer for an object without a node; the static outlives
// every caller's use of it.
const ObjectHeader& emptyObjectHeader() {
    static const ObjectHeader kEmpty;
    return kEmpty;
}

}  // namespace

IObject::IObject(std::shared_ptr<const ArchiveReader> archive, std::shared_ptr<ObjectReader> top, ErrorPolicy policy)
    : mArchive(std::move(archive)), mErrors(policy) {
    // Without a top object no node is made, which leaves this object invalid.
    if (!top) return;
    auto node = std::make_shared<ObjectNode>();
    node->stored = node->shown = std::move(top);
    node->fullName = "/";
    mNode = std::move(node);
}

IObject::IObject(std::shared_ptr<const ArchiveReader> archive, std::shared_ptr<const detail::ObjectNode> node,
                 ErrorPolicy policy)
    : mArchive(std::move(archive)), mNode(std::move(node)), mErrors(policy) {}

IObject::IObject(const IObject& parent, const std::string& name) : IObject(parent, name, parent.getErrorPolicy()) {}

IObject::IObject(const IObject& parent, const std::string& name, ErrorPolicy policy) {
    // The lookup runs on a copy of the parent that carries the requested policy, so a failure is
    // handled by that policy and the parent's own error state stays untouched.
    IObject asking(parent);
    asking.mErrors.setPolicy(policy);
    *this = asking.getChild(name);
    // Set again because a child that was not found comes back as a default object, which does not
    // carry the requested policy.
    mErrors.setPolicy(policy);
}

bool IObject::valid() const { return mNode != nullptr && mErrors.valid(); }

// An instance root keeps its own stored name here, whereas getHeader describes its source.
const std::string& IObject::getName() const { return mNode ? mNode->stored->getName() : emptyObjectHeader().name; }

const std::string& IObject::getFullName() const { return mNode ? mNode->fullName : emptyObjectHeader().fullName; }

const ObjectHeader& IObject::getHeader() const {
    if (!mNode) return emptyObjectHeader();
    // The stored header is the fallback for an instance whose source did not resolve.
    return (mNode->shown ? mNode->shown : mNode->stored)->getHeader();
}

IObject IObject::getParent() const {
    // The parent is the one on the route taken, so below an instance it leads back to the instance
    // and not into the source's tree.
    if (!mNode || !mNode->parent) return IObject();
    return IObject(mArchive, mNode->parent, getErrorPolicy());
}

size_t IObject::getNumChildren() const {
    if (!valid() || !mNode->shown) return 0;
    return mErrors.guard(size_t(0), [&] { return mNode->shown->getNumChildren(); });
}

const ObjectHeader* IObject::getChildHeader(size_t index) const {
    if (!valid() || !mNode->shown) return nullptr;
    return mErrors.guard<const ObjectHeader*>(nullptr, [&] { return mNode->shown->getChildHeader(index); });
}

const ObjectHeader* IObject::getChildHeader(const std::string& name) const {
    if (!valid() || !mNode->shown) return nullptr;
    return mErrors.guard<const ObjectHeader*>(nullptr, [&] { return mNode->shown->getChildHeader(name); });
}

IObject IObject::getChild(size_t index) const {
    if (!valid() || !mNode->shown) return IObject();
    // Hops start at 0 for each child asked for, so the limit applies to one chain of sources and
    // not to the depth of the tree.
    auto node = mErrors.guard(std::shared_ptr<const ObjectNode>(),
                              [&] { return makeChild(*mArchive, mNode, mNode->shown->getChild(index), 0); });
    // The child gets the policy but an error state of its own.
    return node ? IObject(mArchive, std::move(node), getErrorPolicy()) : IObject();
}

IObject IObject::getChild(const std::string& name) const {
    if (!valid() || !mNode->shown) return IObject();
    auto node = mErrors.guard(std::shared_ptr<const ObjectNode>(),
                              [&] { return makeChild(*mArchive, mNode, mNode->shown->getChild(name), 0); });
    return node ? IObject(mArchive, std::move(node), getErrorPolicy()) : IObject();
}

ICompoundProperty IObject::getProperties() const {
    if (!valid() || !mNode->shown) return ICompoundProperty();
    auto properties =
        mErrors.guard(std::shared_ptr<CompoundPropertyReader>(), [&] { return mNode->shown->getProperties(); });
    if (!properties) return ICompoundProperty();
    // The walked path is passed on, so properties below an instance are named by the route through
    // it.
    return ICompoundProperty(std::move(properties), mNode->fullName, getErrorPolicy());
}

IArchive IObject::getArchive() const { return IArchive(mArchive, getErrorPolicy()); }

bool IObject::isInstanceRoot() const { return mNode && mNode->instanceRoot; }

// Counts the instance root too, unlike the flag in the node.
bool IObject::isInstanceDescendant() const { return mNode && (mNode->instanceRoot || mNode->instanceDescendant); }

std::string IObject::instanceSourcePath() const { return mNode ? mNode->instanceSource : std::string(); }

void IObject::fail(const std::string& what) {
    // The text is built before the node is dropped, because getFullName reads the path from it.
    const std::string text = "Alembic archive '" + (mArchive ? mArchive->getName() : std::string()) + "': object '" +
                             getFullName() + "' " + what;
    // Dropped before the throw, so the object is already invalid if the policy lets the exception
    // out.
    mNode.reset();
    mErrors.guard(false, [&]() -> bool { throw Exception(text); });
}

}  // namespace Veltra::abc
