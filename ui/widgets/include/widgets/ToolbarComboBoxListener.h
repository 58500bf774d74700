// Told when the choice of a toolbar combo box changed; a listener may delete the box inside the call.
#pragma once

namespace Veltra {

class ToolbarComboBox;

class ToolbarComboBoxListener {
public:
    virtual void comboBoxChanged(ToolbarComboBox& comboBox) = 0;

protected:
    ~ToolbarComboBoxListener() = default;
};

}  // namespace Veltra
