// The grid layout a script builds with the gridlayout functions: an invisible component that owns a
// GridLayout with itself as the owner and lays the grid out again whenever its size changes. It belongs to
// the script's environment, which deletes it after the components when the script ends.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/GridLayout.h"

namespace Veltra {

class LuaGridLayout : public juce::Component {
public:
    LuaGridLayout();
    ~LuaGridLayout() override;

    GridLayout& gridLayout() { return *gridLayout_; }
    const GridLayout& gridLayout() const { return *gridLayout_; }

    void resized() override;

private:
    std::unique_ptr<GridLayout> gridLayout_;
};

}  // namespace Veltra
