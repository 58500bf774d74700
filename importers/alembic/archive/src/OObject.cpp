// Objects being written: their children by name and their own compound property.
#include "importers/alembic/archive/OObject.h"

#include "ArchiveWriterContext.h"
#include "importers/alembic/archive/OCompoundProperty.h"

namespace Veltra::abc {

namespace {
// Adds objects to the tree that the writer context holds and answers questions about them. An
// OObject is a light handle: a share of the context plus a pointer to its node, so copies refer to
// the same object. Queries on a handle without a node give empty values, while making a child
// below one throws.
const std::string kNoObjectName;
const ObjectHeader kNoHeader;
}  // namespace

OObject::OObject(const OObject& parent, const std::string& name, const MetaData& metaData)
    : mContext(parent.mContext) {
    if (!parent.mNode) throw Exception("Alembic archive writer: an object made below an invalid object");
    detail::WriterContext& context = *mContext;
    context.checkWritable();
    detail::WriterObject& up = *parent.mNode;
    // All checks run before the parent is touched, so a refused child leaves no trace in its
    // lists.
    detail::WriterContext::checkName("object", name, up.names);
    if (up.depth + 1 > kMaxDepth)
        throw Exception("Alembic archive writer: objects nested deeper than " + std::to_string(kMaxDepth));
    auto node = std::make_unique<detail::WriterObject>();
    node->header.name = name;
    // The top is "/" itself and must not add a second slash: child a becomes "/a", and its child b
    // "/a/b".
    node->header.fullName = (up.header.fullName == "/" ? "/" : up.header.fullName + "/") + name;
    node->header.metaData = metaData;
    node->metaText = metaData.serialize();
    node->metaIndex = context.indexMetaData(node->metaText);
    node->depth = up.depth + 1;
    mNode = node.get();
    // The size before the push is the new child's index.
    up.names.emplace(name, up.children.size());
    up.children.push_back(std::move(node));
}

const std::string& OObject::getName() const { return mNode ? mNode->header.name : kNoObjectName; }

const std::string& OObject::getFullName() const { return mNode ? mNode->header.fullName : kNoObjectName; }

const ObjectHeader& OObject::getHeader() const { return mNode ? mNode->header : kNoHeader; }

size_t OObject::getNumChildren() const { return mNode ? mNode->children.size() : 0; }

// The pointer leads into the child's own node, not a copy.
const ObjectHeader* OObject::getChildHeader(const std::string& name) const {
    if (!mNode) return nullptr;
    const auto found = mNode->names.find(name);
    return found == mNode->names.end() ? nullptr : &mNode->children[found->second]->header;
}

const ObjectHeader* OObject::getChildHeader(size_t index) const {
    return mNode && index < mNode->children.size() ? &mNode->children[index]->header : nullptr;
}

OCompoundProperty OObject::getProperties() const {
    if (!mNode) return {};
    return OCompoundProperty(mContext, &mNode->properties);
}

}  // namespace Veltra::abc
