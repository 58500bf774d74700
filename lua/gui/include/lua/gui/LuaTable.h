// The scriptable table: a table list box with one column per "header" title and the rows of "items", filled
// left to right and top to bottom. The user selects a row and sorts by a column with a header click; both come
// back into the record ("selectedRow", "items") and fire an event. Message thread only.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "lua/gui/LuaTableModel.h"
#include "lua/host/LuaComponent.h"

namespace Veltra {

// "header", "showHeader" (true), "items", "widths" and "selectedRow" (-1).
class LuaTableProperties : public LuaComponentProperties {
public:
    LuaTableProperties();
};

class LuaTable : public LuaComponent, public juce::TableListBox {
public:
    // The record, not the toolkit's property set of the widget.
    using LuaComponent::properties;
    static constexpr int kDefaultColumnWidth = 40;
    static constexpr int kMinimumColumnWidth = 30;

    explicit LuaTable(LuaEnvironment* environment);
    ~LuaTable() override;

    // Rebuilds columns and rows from the record; false for an empty "header".
    bool update() override;
    // The rows shown now; null before the first successful update.
    const LuaTableModel* model() const { return model_.get(); }

private:
    std::unique_ptr<LuaTableModel> model_;
    int headerHeight_;
};

}  // namespace Veltra
