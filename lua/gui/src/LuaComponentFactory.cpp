// The factory of scriptable components by component type.
#include "lua/gui/LuaComponentFactory.h"

#include <juce_events/juce_events.h>

#include "foundation/Log.h"
#include "lua/gui/LuaBitmap.h"
#include "lua/gui/LuaButton.h"
#include "lua/gui/LuaCheckBox.h"
#include "lua/gui/LuaColourSwatch.h"
#include "lua/gui/LuaComboBox.h"
#include "lua/gui/LuaGroup.h"
#include "lua/gui/LuaLabel.h"
#include "lua/gui/LuaNumericBox.h"
#include "lua/gui/LuaPanelStack.h"
#include "lua/gui/LuaProgressBar.h"
#include "lua/gui/LuaSlider.h"
#include "lua/gui/LuaTable.h"
#include "lua/gui/LuaTabs.h"
#include "lua/gui/LuaTextEditor.h"
#include "lua/gui/LuaTitleComponent.h"
#include "lua/gui/LuaWindow.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaComponentTypes.h"
#include "lua/host/LuaEnvironment.h"

namespace Veltra {

namespace {

// The one place where each component type names its class.
LuaComponent* makeOfType(LuaEnvironment* environment, LuaComponentType type) {
    // The switch has no default label, which lets a compiler that warns about unhandled
    // enumerators point at a type added without a class here. A number that matches no case falls
    // through to the nullptr below.
    switch (type) {
        case LuaComponentType::BITMAP: return new LuaBitmap(environment);
        case LuaComponentType::BUTTON: return new LuaButton(environment);
        case LuaComponentType::CHECK_BOX: return new LuaCheckBox(environment);
        case LuaComponentType::COLOUR_SWATCH: return new LuaColourSwatch(environment);
        case LuaComponentType::COMBO_BOX: return new LuaComboBox(environment);
        case LuaComponentType::GROUP: return new LuaGroup(environment);
        case LuaComponentType::LABEL: return new LuaLabel(environment);
        case LuaComponentType::NUMERIC_BOX: return new LuaNumericBox(environment);
        case LuaComponentType::PANEL_STACK: return new LuaPanelStack(environment);
        case LuaComponentType::PROGRESS_BAR: return new LuaProgressBar(environment);
        case LuaComponentType::SLIDER: return new LuaSlider(environment);
        case LuaComponentType::TABLE: return new LuaTable(environment);
        case LuaComponentType::TABS: return new LuaTabs(environment);
        case LuaComponentType::TEXT_EDITOR: return new LuaTextEditor(environment);
        case LuaComponentType::TITLE_COMPONENT: return new LuaTitleComponent(environment);
        case LuaComponentType::WINDOW: return new LuaWindow(environment);
    }
    return nullptr;
}

}  // namespace

// Checks the thread, builds the component through makeOfType() and registers it with the
// environment, in that order. The result is nullptr on the wrong thread and for an unknown type,
// so callers have to test it.
LuaComponent* makeLuaComponent(LuaEnvironment* environment, int32_t type) {
    // JUCE components belong to the message thread. The test is also false while no message
    // manager exists, so no widget is constructed before the toolkit is running.
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        logError("Lua components should only be created by the juce message thread.");
        return nullptr;
    }
    LuaComponent* component = makeOfType(environment, static_cast<LuaComponentType>(type));
    // Containers accept only children the environment knows through hasComponent(), so a component
    // has to be registered before it can be listed as a child. With a null environment the
    // component is still returned, but unregistered.
    if (component != nullptr && environment != nullptr) environment->addComponent(component);
    return component;
}

}  // namespace Veltra
