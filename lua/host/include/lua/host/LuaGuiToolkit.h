// The toolkit side of the scriptable GUI as the headless scripting host reaches it: the widget of a
// component (a cross-cast the host cannot make, since it sees no toolkit GUI class), the common properties
// applied to that widget, and the deletion of a grid layout. The scriptable GUI library installs its one
// implementation when it is linked; without it components have no widget and no grid layout exists.
#pragma once

namespace juce {
class Component;
}

namespace Veltra {

class LuaComponent;
class LuaGridLayout;

class LuaGuiToolkit {
public:
    // The component's toolkit widget; null when it has none.
    virtual juce::Component* widgetOf(LuaComponent& component) const = 0;
    // Name, enable flag and tooltip from the component's record onto its widget.
    virtual void applyCommonProperties(LuaComponent& component, juce::Component& widget) const = 0;
    virtual void deleteGridLayout(LuaGridLayout* layout) const = 0;

    // The installed implementation, or null.
    static const LuaGuiToolkit* installed();
    static void install(const LuaGuiToolkit* toolkit);

protected:
    ~LuaGuiToolkit() = default;
};

}  // namespace Veltra
