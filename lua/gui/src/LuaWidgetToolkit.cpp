// The toolkit side the scriptable GUI lends the scripting host: every component class derives from a toolkit
// widget, which a cross-cast reaches; the common properties go onto that widget; grid layouts are deleted
// as the toolkit components they are. Installed when the library is linked.
#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/gui/LuaGridLayout.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaGuiToolkit.h"

namespace Veltra {

namespace {

class LuaWidgetToolkit final : public LuaGuiToolkit {
public:
    juce::Component* widgetOf(LuaComponent& component) const override {
        return dynamic_cast<juce::Component*>(&component);
    }

    void applyCommonProperties(LuaComponent& component, juce::Component& widget) const override {
        widget.setName(juce::String::fromUTF8(component.name().c_str()));
        widget.setEnabled(component.isEnabled());
        // The widget shows what the record says: an empty tooltip clears an earlier one.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(&widget))
            client->setTooltip(juce::String::fromUTF8(component.tooltip().c_str()));
    }

    void deleteGridLayout(LuaGridLayout* layout) const override { delete layout; }
};

const LuaWidgetToolkit widgetToolkit;
[[maybe_unused]] const bool widgetToolkitInstalled = (LuaGuiToolkit::install(&widgetToolkit), true);

}  // namespace

}  // namespace Veltra
