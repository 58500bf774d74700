// One binding of a component property to a key of a script's property table: writes of the key drive the
// property, changes the user makes in the widget come back into the table and reach the binding's callback.
// Held by counted references from the component (by property name) and from the environment (by data key).
#pragma once

#include <string>

#include "foundation/RefCounter.h"
#include "lua/host/LuaProperties.h"

namespace Veltra {

class LuaComponent;

class LuaBinding : public RefCounter {
public:
    // tableRef and callbackRef are registry references of the state of the component's environment.
    static RefPtr<LuaBinding> create(LuaComponent* component, const std::string& propertyName, int tableRef,
                                     const std::string& dataKey, int callbackRef);

    LuaComponent* component() const { return component_; }
    const std::string& propertyName() const { return propertyName_; }
    int tableRef() const { return tableRef_; }
    const std::string& dataKey() const { return dataKey_; }
    int callbackRef() const { return callbackRef_; }
    // The bound property of the bound component's record.
    LuaProperties::Property& property() const;

private:
    LuaBinding(LuaComponent* component, const std::string& propertyName, int tableRef, const std::string& dataKey,
               int callbackRef);

    LuaComponent* component_;
    std::string propertyName_;
    int tableRef_;
    std::string dataKey_;
    int callbackRef_;
};

}  // namespace Veltra
