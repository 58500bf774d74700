// How ApiItem members find an attribute by id, plain name or index: with apiNodeSystem on a missing key is
// named first ("... doesn't have an attribute ..."), then the model reports it and the null attribute stands
// in. The diagnosis looks into the item itself, so a null handle is replaced (and logged) there too.
#pragma once

#include <cstdint>

#include "nodes/Attribute.h"
#include "veltra/ApiItem.h"

namespace Veltra {

// The id's A_ name; the empty text (after a logged error) for an id without one.
const char* attributeIdName(AttributeId id);

// Each names a key the item lacks when apiNodeSystem is on, and does nothing otherwise. A null name is
// missing and reads "(null)".
void diagnoseMissing(const ApiItem* handle, AttributeId id);
void diagnoseMissing(const ApiItem* handle, const char* name);
void diagnoseMissingIx(const ApiItem* handle, uint32_t index);

// The attribute under the key: diagnosed, then looked up in the item (the null item for a null handle); a
// miss is reported by the model and gives nullAttribute.
Attribute& lookup(const ApiItem* handle, AttributeId id);
Attribute& lookup(const ApiItem* handle, const char* name);
Attribute& lookupIx(const ApiItem* handle, uint32_t index);

// A name for log lines: "(null)" for a null name.
inline const char* attributeNameText(const char* name) { return name != nullptr ? name : "(null)"; }

}  // namespace Veltra
