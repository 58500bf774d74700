// The scriptable container base: collecting the children, refusing any that would make a loop of parents (a
// loop would hang the toolkit's walks over its component tree).
#include "lua/gui/LuaComponentContainer.h"

#include <set>

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/host/LuaComponentTypes.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaGuiToolkit.h"

namespace Veltra {

// Turns the "children" property into the list children_, checking each entry before it is taken.
// update() rebuilds the list from nothing and stops at the first entry it refuses; children_ then
// holds just the entries before that one, so a derived class should go on only after a true
// result. closesLoop() is asked last, when the child is known to be live and environment() is
// known not to be null, and relies on both.
LuaComponentContainer::LuaComponentContainer(LuaEnvironment* environment, LuaComponentContainerProperties* properties)
    : LuaComponent(environment, properties) {}

LuaComponentContainer::~LuaComponentContainer() = default;

bool LuaComponentContainer::update() {
    children_.clear();
    const LuaValueArray& listed = properties().property("children").arrayValue();
    if (!listed.empty() && listed.type() != LuaValue::COMPONENT) return false;
    for (size_t k = 0; k < listed.size(); ++k) {
        LuaComponent* child = listed.at(k).toComponent();
        if (child == nullptr || environment() == nullptr || !environment()->hasComponent(child)) return false;
        if (child == this || child->type() == static_cast<int32_t>(LuaComponentType::WINDOW)) return false;
        if (closesLoop(*child)) return false;
        children_.push_back(child);
    }
    return true;
}

bool LuaComponentContainer::closesLoop(LuaComponent& child) {
    const LuaGuiToolkit* toolkit = LuaGuiToolkit::installed();
    juce::Component* ownWidget = toolkit != nullptr ? toolkit->widgetOf(*this) : nullptr;
    juce::Component* childWidget = toolkit != nullptr ? toolkit->widgetOf(child) : nullptr;
    // The toolkit's present nesting counts as well as the lists: a child whose widget already
    // encloses this one is refused at once.
    if (ownWidget != nullptr && childWidget != nullptr && childWidget->isParentOf(ownWidget)) return true;
    // The children lists below the child, each live component visited once.
    std::set<const LuaComponent*> visited{&child};
    std::vector<LuaComponent*> pending{&child};
    while (!pending.empty()) {
        LuaComponent* component = pending.back();
        pending.pop_back();
        if (!component->properties().hasProperty("children")) continue;
        const LuaProperties::Property& list = component->properties().property("children");
        if (!list.isArray() || list.arrayValue().type() != LuaValue::COMPONENT) continue;
        const LuaValueArray& grandchildren = list.arrayValue();
        for (size_t k = 0; k < grandchildren.size(); ++k) {
            LuaComponent* next = grandchildren.at(k).toComponent();
            // With A listing B and B listing C, an update of C that lists A walks A, then B, and
            // finds C here, so A is refused.
            if (next == this) return true;
            // The pointer is looked up before anything is read through it. insert().second is
            // false for a component met before, which ends the walk even if the lists below
            // contain a loop of their own.
            if (next == nullptr || !environment()->hasComponent(next) || !visited.insert(next).second) continue;
            pending.push_back(next);
        }
    }
    return false;
}

}  // namespace Veltra
