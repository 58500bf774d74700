// An object taken as one schema: the object itself and its schema. Wrapping an object of another schema
// throws abc::Exception or, quietly, gives an invalid schema object.
#pragma once

#include <string>

#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/SchemaTitles.h"

namespace Veltra::abc {

template <typename Schema>
class ISchemaObject : public IObject {
public:
    using schema_type = Schema;

    ISchemaObject() = default;
    // Wraps object (its own policy or the one given); an invalid object gives an invalid schema object.
    explicit ISchemaObject(const IObject& object) : ISchemaObject(object, object.getErrorPolicy()) {}
    ISchemaObject(const IObject& object, ErrorPolicy policy) : IObject(object) {
        setErrorPolicy(policy);
        if (!IObject::valid()) return;
        if (!matches(getHeader())) {
            fail("is not of the schema " + std::string(Schema::getSchemaTitle()));
            return;
        }
        mSchema = Schema(*this, policy);
    }
    // The child name of parent.
    ISchemaObject(const IObject& parent, const std::string& name) : ISchemaObject(IObject(parent, name)) {}

    static bool matches(const ObjectHeader& header) { return matchesSchemaTitle(header, Schema::getSchemaTitle()); }
    static bool matches(const MetaData& metaData) { return matchesSchemaTitle(metaData, Schema::getSchemaTitle()); }

    bool valid() const { return IObject::valid() && mSchema.valid(); }
    explicit operator bool() const { return valid(); }
    const Schema& getSchema() const { return mSchema; }
    Schema& getSchema() { return mSchema; }

private:
    Schema mSchema;
};

}  // namespace Veltra::abc
