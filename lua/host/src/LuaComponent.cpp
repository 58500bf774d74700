// The common part of the scriptable GUI components: the record, applying a record, events and bindings.
#include "lua/host/LuaComponent.h"

#include <juce_events/juce_events.h>

#include "foundation/Log.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaGuiToolkit.h"

namespace Veltra {

LuaComponent::LuaComponent(LuaEnvironment* environment, LuaComponentProperties* properties)
    : environment_(environment), properties_(properties) {
    if (!juce::MessageManager::existsAndIsCurrentThread())
        logError("Lua components should only be created by the juce message thread.");
}

LuaComponent::~LuaComponent() = default;

int32_t LuaComponent::type() const { return properties_->property("type").value().toInt(); }
std::string LuaComponent::name() const { return properties_->property("name").value().toString(); }
bool LuaComponent::isEnabled() const { return properties_->property("enable").value().toBool(); }
std::string LuaComponent::tooltip() const { return properties_->property("tooltip").value().toString(); }
int32_t LuaComponent::x() const { return properties_->property("x").value().toInt(); }
int32_t LuaComponent::y() const { return properties_->property("y").value().toInt(); }
int32_t LuaComponent::width() const { return properties_->property("width").value().toInt(); }
int32_t LuaComponent::height() const { return properties_->property("height").value().toInt(); }

void LuaComponent::setWidth(int32_t width) { properties_->property("width").setValue(LuaValue(width)); }
void LuaComponent::setHeight(int32_t height) { properties_->property("height").setValue(LuaValue(height)); }

bool LuaComponent::setProperties(const LuaProperties& record) {
    properties_->assignValues(record);
    if (juce::Component* widget = asComponent()) LuaGuiToolkit::installed()->applyCommonProperties(*this, *widget);
    return update();
}

juce::Component* LuaComponent::asComponent() {
    const LuaGuiToolkit* toolkit = LuaGuiToolkit::installed();
    juce::Component* widget = toolkit != nullptr ? toolkit->widgetOf(*this) : nullptr;
    if (widget == nullptr) logError("LuaComponent %s is not a Component.", name().c_str());
    return widget;
}

void LuaComponent::fireEvent(int32_t eventType) {
    if (environment_ == nullptr) return;
    environment_->callEventCallback(properties_->property("callback").value().toFunction().ref, this, eventType);
}

void LuaComponent::fireMouseEvent(int32_t eventType, int32_t x, int32_t y, float wheelX, float wheelY) {
    if (environment_ == nullptr) return;
    environment_->callMouseCallback(properties_->property("mouseCallback").value().toFunction().ref, this,
                                    eventType, x, y, wheelX, wheelY);
}

void LuaComponent::propertyChanged(const std::string& propertyName) {
    const auto found = bindings_.find(propertyName);
    if (found == bindings_.end() || environment_ == nullptr) return;
    // The callback may run any script code: the binding stays held while it does.
    const RefPtr<LuaBinding> binding = found->second;
    environment_->updateBinding(*binding);
}

bool LuaComponent::addBinding(const RefPtr<LuaBinding>& binding) {
    if (!binding) return false;
    return bindings_.emplace(binding->propertyName(), binding).second;
}

}  // namespace Veltra
