// The factory of scriptable components by component type.
#include "lua/gui/LuaComponentFactory.h"

#include <juce_events/juce_events.h>

#include "foundation/Log.h"
#include "lua/gui/LuaGroup.h"
#include "lua/gui/LuaWindow.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentTypes.h"
#include "lua/host/LuaEnvironment.h"

namespace Veltra {

namespace {

// The one place where each component type names its class.
LuaComponent* makeOfType(LuaEnvironment* environment, LuaComponentType type) {
    switch (type) {
        case LuaComponentType::GROUP: return new LuaGroup(environment);
        case LuaComponentType::WINDOW: return new LuaWindow(environment);
        // The types whose classes are still to come give no component.
        case LuaComponentType::BITMAP:
        case LuaComponentType::BUTTON:
        case LuaComponentType::CHECK_BOX:
        case LuaComponentType::COLOUR_SWATCH:
        case LuaComponentType::COMBO_BOX:
        case LuaComponentType::LABEL:
        case LuaComponentType::NUMERIC_BOX:
        case LuaComponentType::PANEL_STACK:
        case LuaComponentType::PROGRESS_BAR:
        case LuaComponentType::SLIDER:
        case LuaComponentType::TABLE:
        case LuaComponentType::TABS:
        case LuaComponentType::TEXT_EDITOR:
        case LuaComponentType::TITLE_COMPONENT: break;
    }
    return nullptr;
}

}  // namespace

LuaComponent* makeLuaComponent(LuaEnvironment* environment, int32_t type) {
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        logError("Lua components should only be created by the juce message thread.");
        return nullptr;
    }
    LuaComponent* component = makeOfType(environment, static_cast<LuaComponentType>(type));
    if (component != nullptr && environment != nullptr) environment->addComponent(component);
    return component;
}

}  // namespace Veltra
