// The details of one plug-in module: name, description, id, type, library path and version, in a grid of
// captions and values. Message thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Veltra {

class GridLayout;

class ModuleInfoComponent : public juce::Component {
public:
    enum Field { NAME, DESCRIPTION, ID, TYPE, PATH, VERSION, FIELD_COUNT };

    ModuleInfoComponent();
    ~ModuleInfoComponent() override;

    // Fills the values from the registry's descriptor of the id; an unregistered id empties them.
    void showModule(int32_t id);
    juce::String value(Field field) const { return values_[field]->getText(); }

    void resized() override;

private:
    std::unique_ptr<GridLayout> layout_;
    std::array<std::unique_ptr<juce::Label>, FIELD_COUNT> captions_;
    std::array<std::unique_ptr<juce::Label>, FIELD_COUNT> values_;
};

}  // namespace Veltra
