// The "Items" tab of the Lua API browser: the list of node and graph types and a plain-text description of the
// selected one (output type, category, default name, and one block per attribute and static pin).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "nodes/ModelTypes.h"
#include "scripting/ApiDocPage.h"
#include "scripting/NodeItemListModel.h"

namespace Veltra {

struct AttributeInfo;
class NodePinInfo;

class NodeItemBrowser : public juce::Component {
public:
    NodeItemBrowser();
    ~NodeItemBrowser() override;

    // Selects the row of the page's node type, or else of its graph type (row 0 for a type not listed), scrolls
    // it into view and describes it.
    void showPage(const ApiDocPage& page);

    // Replace the description view's text; a type without a description logs an error and leaves it empty.
    void describeNodeType(NodeType type);
    void describeGraphType(NodeGraphType type);

    NodeItemListModel& model() { return *model_; }
    juce::ListBox& list() { return list_; }
    juce::TextEditor& descriptionView() { return descriptionText_; }

    void resized() override;

private:
    enum class Style { title, lines, section, afterSection, id };

    void setStyle(Style style);
    void write(const std::string& text);
    // "<indent> • <label padded to 15>: <value>\n", the value cut to 510 characters.
    void writeLine(int indent, const std::string& label, const std::string& value);
    void writeAttribute(const AttributeInfo& info);
    void writePin(const NodePinInfo& info);
    void writeVersions(uint32_t first, uint32_t end);

    juce::Label itemsLabel_;
    juce::ListBox list_;
    juce::Label descriptionLabel_;
    juce::TextEditor descriptionText_;
    std::unique_ptr<NodeItemListModel> model_;
    int listWidth_ = 200;
};

}  // namespace Veltra
