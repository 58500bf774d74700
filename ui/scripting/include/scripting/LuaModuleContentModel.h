// The rows of the Lua API browser's member list for one module: "Description", then its functions, property
// record types, variables and constant tables under their headings, each by name, with a map from member name
// to row.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

namespace Veltra {

class LuaApiBrowserComponent;

class LuaModuleContentModel : public juce::ListBoxModel {
public:
    enum RowKind {
        kindHeading = 0,
        kindDescription = 1,
        kindFunction = 2,
        kindProperties = 3,
        kindVariable = 4,
        kindEnum = 5,
    };

    struct Row {
        std::string name;
        std::string tooltip;
        int kind;
    };

    // The rows of the module as the registry holds it now; a module the registry does not hold has no rows.
    LuaModuleContentModel(LuaApiBrowserComponent& owner, const std::string& moduleName);

    const std::string& moduleName() const { return moduleName_; }
    const std::vector<Row>& rows() const { return rows_; }
    // The row of a member; -1 for a name that is no member row. Of two rows of one name the first one counts.
    int rowOfMember(const std::string& name) const;

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    // Selecting a row writes its help page; a selection of no row does nothing.
    void selectedRowsChanged(int lastRowSelected) override;
    juce::String getTooltipForRow(int row) override;

private:
    LuaApiBrowserComponent& owner_;
    std::string moduleName_;
    std::vector<Row> rows_;
    std::map<std::string, int> rowByName_;
};

}  // namespace Veltra
