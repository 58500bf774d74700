// The transform editor's row groups: rows, layout, the locked scaling and the merged undo steps.
#include "inspector/TransformGroups.h"

#include <algorithm>

#include "inspector/EditTransaction.h"
#include "inspector/TransformComponent.h"
#include "nodes/NodeItem.h"
#include "nodes/NullObjects.h"
#include "widgets/RecordImage.h"

namespace Veltra {

namespace {

// Provides the rows of number boxes behind the transform editor, each group bound to one vector
// attribute of an item. A box change reads the stored vector, replaces the components that have
// rows and writes the whole vector back as an edit that can merge with others until the drag ends.
// The slider group adds limits and an optional lock that scales all components together; the label
// group has plain boxes.
constexpr int kUnlockedImage = 63;
constexpr int kLockedImage = 53;

}  // namespace

TransformGroup::TransformGroup(NodeItem* item, AttributeId attribute) : item_(item), attribute_(attribute) {
    // The group lets clicks on its empty area pass through, while its boxes and button still
    // receive theirs.
    setInterceptsMouseClicks(false, true);
}

TransformGroup::~TransformGroup() = default;

TransformGroup::Row& TransformGroup::appendRow(const juce::String& text, double step, int index) {
    Row row;
    row.label = std::make_unique<juce::Label>("", text);
    row.label->setJustificationType(juce::Justification::centredRight);
    row.label->setInterceptsMouseClicks(false, false);
    row.box = std::make_unique<NumericBox>(step);
    row.index = index;
    addAndMakeVisible(*row.label);
    addAndMakeVisible(*row.box);
    rows_.push_back(std::move(row));
    // The reference points into the vector, so it is good only until the next row is appended. The
    // boxes themselves do not move, as each row holds them by pointer.
    return rows_.back();
}

NumericBox* TransformGroup::boxOf(const juce::String& label) const {
    for (const Row& row : rows_)
        if (row.label->getText() == label) return row.box.get();
    return nullptr;
}

void TransformGroup::resized() {
    const int width = getWidth() - buttonSpace();
    for (size_t k = 0; k < rows_.size(); ++k) {
        const int y = 19 * static_cast<int>(k);
        rows_[k].label->setBounds(0, y, 40, 16);
        rows_[k].box->setBounds(43, y, width - 43, 16);
    }
}

// The vector is captured by value, and the box helps identify the edit for merging.
void TransformGroup::writeVector(NumericBox& box, Vec3<float> value) {
    applyEdit(item_, attribute_, boxEdit(this, box),
              [this, value](NodeItem& node) { writeFloat3(node, attribute_, value); });
}

// ---- SliderGroup

SliderGroup::~SliderGroup() {
    lockButton_.reset();
    rows_.clear();
}

void SliderGroup::addRow(int index, const juce::String& text, bool logarithmic, double initial, double softMin,
                         double softMax, double hardMin, double hardMax, double step) {
    Row& row = appendRow(text, step, index);
    // Limits come before the value and the listener comes last, so setting up a row does not reach
    // the change handler.
    row.box->setLimits(hardMin, hardMax, softMin, softMax);
    row.box->setValue(initial, false);
    row.box->setLogarithmic(logarithmic);
    row.box->addListener(this);
}

void SliderGroup::addLockButton(bool locked) {
    // A second call changes nothing, not even the lock state.
    if (lockButton_ != nullptr) return;
    lockButton_ = MiniIconButton::create(recordImage(kUnlockedImage), recordImage(kLockedImage));
    lockButton_->setTooltip("Lock aspect ratio");
    lockButton_->setClickingTogglesState(true);
    lockButton_->setToggleState(locked, juce::dontSendNotification);
    lockButton_->addListener(this);
    addAndMakeVisible(*lockButton_);
}

void SliderGroup::updateFromAttribute() {
    const Vec3<float> v = readFloat3(orNull(item_), attribute_);
    bool done[3] = {false, false, false};
    for (Row& row : rows_) {
        // Skips an index outside the vector, and any further row for a component that has already
        // been shown.
        if (row.index < 0 || row.index > 2 || done[row.index]) continue;
        done[row.index] = true;
        row.box->setValue(component(v, row.index), false);
    }
}

void SliderGroup::resized() {
    TransformGroup::resized();
    if (lockButton_ != nullptr) {
        const int width = getWidth() - 19;
        // The button fills the right-hand 16 pixels beside all the rows: in a group 200 wide it
        // runs from 184 to 200.
        lockButton_->setBounds(width + 3, 0, 16, groupHeight() - 3);
    }
}

// With the lock on, the stored vector is multiplied by new over old. If 1, 2, 4 is stored and the
// first box goes to 3, the factor is 3 and 3, 6, 12 is written. The old value must come from the
// attribute, because the box already holds the new one.
void SliderGroup::valueChanged(NumericBox& box) {
    Vec3<float> v = readFloat3(orNull(item_), attribute_);
    const auto row = std::find_if(rows_.begin(), rows_.end(), [&box](const Row& r) { return r.box.get() == &box; });
    if (row == rows_.end()) return;
    if (lockButton_ != nullptr && lockButton_->getToggleState()) {
        const double oldValue = component(v, row->index);
        const double newValue = box.getValue();
        if (oldValue != 0.0) {
            const double factor = newValue / oldValue;
            v = {static_cast<float>(v.x * factor), static_cast<float>(v.y * factor), static_cast<float>(v.z * factor)};
        } else {
            // No factor can be formed from 0, so only this component is set and the lock is
            // released.
            component(v, row->index) = static_cast<float>(newValue);
            lockButton_->setToggleState(false, juce::dontSendNotification);
        }
    } else {
        // Components without a row keep their stored value, such as the first two angles of a
        // two-dimensional rotation.
        for (const Row& r : rows_) component(v, r.index) = static_cast<float>(r.box->getValue());
    }
    writeVector(box, v);
}

void SliderGroup::dragEnded(NumericBox&) { endEditMerging(); }

void SliderGroup::buttonClicked(juce::Button* button) {
    if (button != lockButton_.get() || lockButton_ == nullptr) return;
    // The button has already toggled itself, so its state is the new one. Outside a transform
    // editor there is nowhere to store it.
    if (auto* editor = findParentComponentOfClass<TransformComponent>())
        editor->storeLockState(lockButton_->getToggleState());
}

// ---- LabelGroup

LabelGroup::~LabelGroup() { rows_.clear(); }

void LabelGroup::addRow(const juce::String& text) {
    // The index is the row count before the append, so rows must be added in component order: T.X
    // gets 0, T.Y 1 and T.Z 2.
    Row& row = appendRow(text, 0.001, static_cast<int>(rows_.size()));
    row.box->addListener(this);
}

void LabelGroup::updateFromAttribute() {
    const Vec3<float> v = readFloat3(orNull(item_), attribute_);
    for (Row& row : rows_) row.box->setValue(component(v, row.index), false);
}

void LabelGroup::valueChanged(NumericBox& box) {
    Vec3<float> v = readFloat3(orNull(item_), attribute_);
    // With only two rows the third component goes back as it was read.
    for (const Row& r : rows_) component(v, r.index) = static_cast<float>(r.box->getValue());
    writeVector(box, v);
}

void LabelGroup::dragEnded(NumericBox&) { endEditMerging(); }

}  // namespace Veltra
