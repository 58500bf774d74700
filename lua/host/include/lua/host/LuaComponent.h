// The base of every GUI component a script makes: the component's property record, the environment of the
// script that made it, and the bindings of its properties. Each concrete class (in the scriptable GUI library)
// also derives from a toolkit widget, which the host reaches through the installed LuaGuiToolkit. Records are
// applied with setProperties; user actions reach the script through fireEvent, fireMouseEvent and
// propertyChanged, in that fixed order: record, bound table and binding callback, then "callback".
// The environment deletes every component when the script ends; nothing else does. Message thread only.
// A toolkit component has a private member named properties, which hides the record's accessor in a class
// that derives from both: such a class declares "using LuaComponent::properties;".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/RefCounter.h"
#include "lua/host/LuaBinding.h"
#include "lua/host/LuaComponentProperties.h"
#include "lua/host/LuaComponentTypes.h"

namespace juce {
class Component;
}

namespace Veltra {

class LuaEnvironment;

class LuaComponent {
public:
    // Takes the record (the type's own record class with its defaults). Off the message thread it logs "Lua
    // components should only be created by the juce message thread." and goes on.
    LuaComponent(LuaEnvironment* environment, LuaComponentProperties* properties);
    // Deletes the record and drops the bindings; neither deletes nor detaches other components.
    virtual ~LuaComponent();
    LuaComponent(const LuaComponent&) = delete;
    LuaComponent& operator=(const LuaComponent&) = delete;

    // Applies the whole record to the widget; false when the record is not acceptable.
    virtual bool update() = 0;

    LuaEnvironment* environment() const { return environment_; }
    LuaComponentProperties& properties() const { return *properties_; }

    // The common properties.
    int32_t type() const;
    std::string name() const;
    bool isEnabled() const;
    std::string tooltip() const;
    int32_t x() const;
    int32_t y() const;
    int32_t width() const;
    int32_t height() const;
    // For components that size themselves.
    void setWidth(int32_t width);
    void setHeight(int32_t height);

    // Copies the record's values into the component's record (read-only ones stay), puts the name, the enable
    // flag and the tooltip onto the widget, then runs update, whose result it returns. Geometry is left to the
    // container that lays the component out.
    bool setProperties(const LuaProperties& record);
    // The component's toolkit widget; null after the error line "LuaComponent %s is not a Component.".
    juce::Component* asComponent();

    // Calls the "callback" function with the component and the event type; its errors are reported.
    void fireEvent(int32_t eventType);
    void fireEvent(LuaEventType eventType) { fireEvent(static_cast<int32_t>(eventType)); }
    // Calls the "mouseCallback" function; its error becomes the environment's pending GUI error.
    void fireMouseEvent(int32_t eventType, int32_t x, int32_t y, float wheelX, float wheelY);
    // A property the user changed: its binding, if any, updates the bound table and calls its callback.
    void propertyChanged(const std::string& propertyName);
    // False when the binding's property is bound already.
    bool addBinding(const RefPtr<LuaBinding>& binding);
    bool hasBinding(const std::string& propertyName) const { return bindings_.count(propertyName) != 0; }
    const std::map<std::string, RefPtr<LuaBinding>>& bindings() const { return bindings_; }

private:
    LuaEnvironment* environment_;
    std::unique_ptr<LuaComponentProperties> properties_;
    std::map<std::string, RefPtr<LuaBinding>> bindings_;
};

}  // namespace Veltra
