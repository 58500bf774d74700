// What the scriptable GUI tests share: a stand-alone script state whose printed lines and status reports are
// recorded, helpers to run Lua chunks and take registry references, and small scriptable components of the
// tests' own (a tooltip-showing label and a toggle with a bindable "checked" and an integer array) on real
// widgets.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ScriptManager.h"
#include "guitestsupport/GuiTest.h"
#include "lua/host/LuaComponent.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaScript.h"

namespace Veltra::luaguitest {

class RecordingListener : public LuaScriptListener {
public:
    struct Status {
        std::string message;
        bool showProgress;
        float progress;
        bool operator==(const Status&) const = default;
    };
    void print(const std::string& text) override { lines.push_back(text); }
    void updateStatus(const std::string& message, bool showProgress, float progress) override {
        statuses.push_back({message, showProgress, progress});
    }
    std::vector<std::string> lines;
    std::vector<Status> statuses;
};

// A label that shows tooltips, with the common record of the given type.
class TooltipLabel : public LuaComponent, public juce::Label {
public:
    TooltipLabel(LuaEnvironment* environment, int32_t type)
        : LuaComponent(environment, new LuaComponentProperties(type)) {}
    using LuaComponent::properties;
    bool update() override { return true; }
};

// A toggle as the interactive components are made: a click stores the new state into "checked", passes it
// to the binding, then fires BUTTON_CLICK.
class BindableToggle : public LuaComponent, public juce::ToggleButton, private juce::Button::Listener {
public:
    explicit BindableToggle(LuaEnvironment* environment);
    ~BindableToggle() override;
    using LuaComponent::properties;
    bool update() override { return true; }

private:
    void buttonClicked(juce::Button*) override;
};

// A component without a widget.
class WidgetlessComponent : public LuaComponent {
public:
    explicit WidgetlessComponent(LuaEnvironment* environment)
        : LuaComponent(environment, new LuaComponentProperties(7)) {}
    bool update() override { return true; }
};

class LuaGuiTest : public testsupport::GuiTest {
protected:
    RecordingListener listener;
    std::unique_ptr<LuaScript> script = std::make_unique<LuaScript>("", "", FileName(), &listener, nullptr);

    lua_State* state() const { return script->state(); }
    LuaEnvironment& environment() const { return *luaEnvironment(script->state()); }

    // A component of the tests' own, owned by the environment like every component of a script.
    template <typename T, typename... Arguments>
    T* make(Arguments... arguments) {
        T* component = new T(&environment(), arguments...);
        environment().addComponent(component);
        return component;
    }
    // Runs the chunk; "" when it ran to its end, else the error text.
    std::string run(const std::string& chunk) const;
    // A registry reference to the value of the Lua expression.
    int reference(const std::string& expression) const;
    // The value of the Lua expression, printed with tostring.
    std::string evaluate(const std::string& expression) const;
};

}  // namespace Veltra::luaguitest
