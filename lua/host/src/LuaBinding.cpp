// The binding of a component property to a key of a property table.
#include "lua/host/LuaBinding.h"

#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentProperties.h"

namespace Veltra {

LuaBinding::LuaBinding(LuaComponent* component, const std::string& propertyName, int tableRef,
                       const std::string& dataKey, int callbackRef)
    : component_(component),
      propertyName_(propertyName),
      tableRef_(tableRef),
      dataKey_(dataKey),
      callbackRef_(callbackRef) {}

RefPtr<LuaBinding> LuaBinding::create(LuaComponent* component, const std::string& propertyName, int tableRef,
                                      const std::string& dataKey, int callbackRef) {
    return RefPtr<LuaBinding>(new LuaBinding(component, propertyName, tableRef, dataKey, callbackRef));
}

LuaProperties::Property& LuaBinding::property() const { return component_->properties().property(propertyName_); }

}  // namespace Veltra
