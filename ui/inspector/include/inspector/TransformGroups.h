// The row groups of the transform editor, each editing one three-component attribute of the transform value
// node: the slider groups of rotation and scale (captioned numeric boxes with limits, the scale group with a
// "Lock aspect ratio" button that scales every component together) and the plain group of translation.
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/ModelTypes.h"
#include "widgets/MiniIconButton.h"
#include "widgets/NumericBox.h"

namespace Veltra {

class NodeItem;

class TransformGroup : public juce::Component {
public:
    TransformGroup(NodeItem* item, AttributeId attribute);
    ~TransformGroup() override;

    // Reloads the boxes from the attribute, without notifications.
    virtual void updateFromAttribute() = 0;

    // 19 pixels per row.
    int groupHeight() const { return 19 * static_cast<int>(rows_.size()); }
    void resized() override;

    struct Row {
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<NumericBox> box;
        int index = 0;  // the vector component the row edits
    };
    const std::vector<Row>& rows() const { return rows_; }
    // The row whose label reads the text; null when there is none.
    NumericBox* boxOf(const juce::String& label) const;

protected:
    Row& appendRow(const juce::String& text, double step, int index);
    // The width the rows leave for a button at their right.
    virtual int buttonSpace() const { return 0; }
    // Writes the vector in one merged undo step of this group and evaluates the item.
    void writeVector(NumericBox& box, Vec3<float> value);

    NodeItem* item_;
    AttributeId attribute_;
    std::vector<Row> rows_;
};

class SliderGroup : public TransformGroup, public NumericBoxListener, public juce::Button::Listener {
public:
    using TransformGroup::TransformGroup;
    ~SliderGroup() override;

    void addRow(int index, const juce::String& text, bool logarithmic, double initial, double softMin,
                double softMax, double hardMin, double hardMax, double step);
    // Creates the button once; a second call does nothing.
    void addLockButton(bool locked);
    MiniIconButton* lockButton() const { return lockButton_.get(); }

    void updateFromAttribute() override;
    void resized() override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;
    void buttonClicked(juce::Button* button) override;

protected:
    int buttonSpace() const override { return lockButton_ != nullptr ? 19 : 0; }

private:
    std::unique_ptr<MiniIconButton> lockButton_;
};

class LabelGroup : public TransformGroup, public NumericBoxListener {
public:
    using TransformGroup::TransformGroup;
    ~LabelGroup() override;

    // Row i edits component i.
    void addRow(const juce::String& text);
    void updateFromAttribute() override;
    void valueChanged(NumericBox& box) override;
    void dragEnded(NumericBox& box) override;
};

}  // namespace Veltra
