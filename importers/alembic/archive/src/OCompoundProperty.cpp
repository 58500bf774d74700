// Compound properties being written, and the checks every new property passes.
#include "importers/alembic/archive/OCompoundProperty.h"

#include "ArchiveWriterContext.h"

namespace Veltra::abc {

namespace {
// Builds the tree of properties being written. Scalar, array and nested compound properties all
// enter a compound through add(), which checks the name, indexes the metadata and returns a node
// whose type the calling constructor then fills in. The nodes belong to the tree, and the handles
// just point into it.
const std::string kNoCompoundName;
}

detail::WriterProperty& OCompoundProperty::add(const std::string& name, const MetaData& metaData) const {
    if (!mCompound) throw Exception("Alembic archive writer: a property made in an invalid compound");
    mContext->checkWritable();
    detail::WriterContext::checkName("property", name, mCompound->names);
    // A separate allocation keeps the returned reference valid when the vector of properties
    // grows.
    auto property = std::make_unique<detail::WriterProperty>();
    property->name = name;
    property->metaText = metaData.serialize();
    property->metaIndex = mContext->indexMetaData(property->metaText);
    detail::WriterProperty& made = *property;
    // The map stores the property's position, so the size is read before the push.
    mCompound->names.emplace(name, mCompound->properties.size());
    mCompound->properties.push_back(std::move(property));
    return made;
}

OCompoundProperty::OCompoundProperty(const OCompoundProperty& parent, const std::string& name,
                                     const MetaData& metaData)
    : mContext(parent.mContext) {
    // Tested before add() so that a refused compound leaves the parent unchanged. An invalid
    // parent passes this test, but add() throws for it before its depth is read below.
    if (parent.mCompound && parent.mCompound->depth + 1 > kMaxDepth)
        throw Exception("Alembic archive writer: compound properties nested deeper than " +
                        std::to_string(kMaxDepth));
    auto compound = std::make_unique<detail::WriterCompound>();
    detail::WriterProperty& property = parent.add(name, metaData);
    compound->name = name;
    compound->depth = parent.mCompound->depth + 1;
    property.type = PropertyType::kCompound;
    property.compound = std::move(compound);
    mCompound = property.compound.get();
}

const std::string& OCompoundProperty::getName() const { return mCompound ? mCompound->name : kNoCompoundName; }

size_t OCompoundProperty::getNumProperties() const { return mCompound ? mCompound->properties.size() : 0; }

bool OCompoundProperty::hasProperty(const std::string& name) const {
    return mCompound && mCompound->names.count(name) > 0;
}

}  // namespace Veltra::abc
