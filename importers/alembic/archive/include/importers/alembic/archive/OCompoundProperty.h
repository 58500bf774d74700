// A compound property being written: a named group of properties with its metadata.
#pragma once

#include <memory>
#include <string>

#include "importers/alembic/archive/MetaData.h"

namespace Veltra::abc {

class OObject;
class OScalarProperty;
class OArrayProperty;

namespace detail {
struct WriterContext;
struct WriterCompound;
struct WriterProperty;
}  // namespace detail

class OCompoundProperty {
public:
    // Compounds are nested at most this deep (an object's own compound is depth 1), as the reader accepts.
    static constexpr uint32_t kMaxDepth = 1024;

    OCompoundProperty() = default;
    // A new compound in parent. Throws abc::Exception for an empty name, a name holding "/", a name the parent
    // has already, nesting deeper than kMaxDepth and a finished archive.
    OCompoundProperty(const OCompoundProperty& parent, const std::string& name, const MetaData& metaData = {});

    bool valid() const { return mCompound != nullptr; }
    // Empty for an object's own compound.
    const std::string& getName() const;
    size_t getNumProperties() const;
    bool hasProperty(const std::string& name) const;

private:
    friend class OObject;
    friend class OScalarProperty;
    friend class OArrayProperty;
    OCompoundProperty(std::shared_ptr<detail::WriterContext> context, detail::WriterCompound* compound)
        : mContext(std::move(context)), mCompound(compound) {}
    // A new property of this compound, after the checks every kind shares.
    detail::WriterProperty& add(const std::string& name, const MetaData& metaData) const;

    std::shared_ptr<detail::WriterContext> mContext;
    detail::WriterCompound* mCompound = nullptr;
};

}  // namespace Veltra::abc
