// The base of every full value editor of the inspector: it edits attributes of one item, hears that item's
// value changes (on the message thread) and reloads its widgets from them, and answers what its row asks of it.
// The editor itself takes no clicks; its widgets do.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "inspector/NodeStackEditor.h"
#include "nodes/ChangeManager.h"

namespace Veltra {

class NodeItem;

class ItemSubComponent : public juce::Component, public MessageThreadNodeItemObserver, public NodeStackEditor {
public:
    // item may be null: every access then goes to the null item fallback.
    explicit ItemSubComponent(NodeItem* item);
    ~ItemSubComponent() override;

    // Sets the size to (width, the preferred height taken before the resize).
    void setWidth(int width) override;
    bool hasLogScaleOption() const override { return false; }
    bool isLogScale() const override { return false; }
    void toggleLogScale() override {}
    virtual bool isPercentDisplay() const { return false; }
    void onNodeItemChange(const ChangeEvent& event, void* userValue) override;
    virtual int getPreferredHeight() const = 0;
    // Reloads every widget from the item's attributes, without notifications and without writing.
    virtual void refreshFromItem(const ChangeEvent& event, void* userValue) = 0;

    NodeItem* item() const { return item_; }

protected:
    // The item, or the null item fallback.
    NodeItem& target() const;
    // refreshFromItem with a value-change event of the item.
    void refreshNow();

private:
    NodeItem* item_;
};

}  // namespace Veltra
