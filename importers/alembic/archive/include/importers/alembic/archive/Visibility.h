// An object's visibility: the int8 scalar "visible" among its own properties, −1 deferred (shown as its
// parent is), 0 hidden, 1 visible.
#pragma once

#include "importers/alembic/archive/IObject.h"
#include "importers/alembic/archive/ITypedScalarProperty.h"

namespace Veltra::abc {

enum ObjectVisibility { kVisibilityDeferred = -1, kVisibilityHidden = 0, kVisibilityVisible = 1 };

// Invalid when the object has no such property (or one of another type).
ICharProperty GetVisibilityProperty(const IObject& object);

}  // namespace Veltra::abc
