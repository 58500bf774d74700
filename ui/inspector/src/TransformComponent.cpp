// The transform editor: its widgets from the description, the initial lock, the layout and the rotation order.
#include "inspector/TransformComponent.h"

#include <algorithm>

#include "inspector/EditTransaction.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"

namespace Veltra {

namespace {

// Builds a transform editor from a pin's description: rotation, scale and translation groups, plus
// a rotation order box when there are three dimensions. The groups read and write their own
// attributes, while this component owns them, stacks them, passes refreshes on and keeps the scale
// lock on the pin. It can also be built from a description alone, in which case the lock state is
// not stored anywhere.
const TransformPinInfo& orDefault(const TransformPinInfo* info) {
    // Static, so the reference handed out stays valid after the call.
    static const TransformPinInfo fallback(3);
    return info != nullptr ? *info : fallback;
}

// The position in this table is the value stored in the attribute, so reordering the names would
// change the meaning of saved nodes.
const char* const kRotationOrders[6] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};

}  // namespace

TransformComponent::TransformComponent(NodePin* pinArgument, NodeItem* node)
    : ItemSubComponent(node), info(orDefault(orNull(pinArgument).info().transformInfo)), pin(pinArgument) {
    build();
}

TransformComponent::TransformComponent(const TransformPinInfo* infoArgument, NodeItem* node)
    : ItemSubComponent(node), info(orDefault(infoArgument)), pin(nullptr) {
    build();
}

TransformComponent::~TransformComponent() {
    // The list holds plain pointers to the groups owned below, so it is emptied before they are
    // destroyed.
    groups.clear();
    translation.reset();
    scale.reset();
    rotation.reset();
    rotationOrderBox.reset();
    rotationOrderLabel.reset();
}

void TransformComponent::build() {
    const bool threeD = info.dimCount >= 3;
    if (threeD) {
        rotationOrderLabel = std::make_unique<juce::Label>("", "Rotation Order");
        rotationOrderLabel->setJustificationType(juce::Justification::centredRight);
        rotationOrderLabel->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*rotationOrderLabel);
        rotationOrderBox = std::make_unique<juce::ComboBox>();
        rotationOrderBox->setEditableText(false);
        // Item ids are the stored order plus one, because a combo box uses id 0 for no selection.
        // "YXZ" is stored as 2 and has id 3.
        for (int i = 0; i < 6; ++i) rotationOrderBox->addItem(kRotationOrders[i], i + 1);
        rotationOrderBox->setSelectedId(target().getAttributeValue<int32_t>(A_ROTATION_ORDER) + 1,
                                        juce::dontSendNotification);
        rotationOrderBox->addListener(this);
        addAndMakeVisible(*rotationOrderBox);
    }

    const TransformPinRange& r = info.rotation;
    rotation = std::make_unique<SliderGroup>(item(), A_ROTATION);
    if (threeD) {
        rotation->addRow(0, "R.X", false, r.defaultValue, r.minValue, r.maxValue, r.minValue, r.maxValue, 0.1);
        rotation->addRow(1, "R.Y", false, r.defaultValue, r.minValue, r.maxValue, r.minValue, r.maxValue, 0.1);
    }
    // In two dimensions only this row exists, yet it keeps index 2, since the angle lives in the
    // vector's third component.
    rotation->addRow(2, "R.Z", false, r.defaultValue, r.minValue, r.maxValue, r.minValue, r.maxValue, 0.1);

    const TransformPinRange& s = info.scale;
    scale = std::make_unique<SliderGroup>(item(), A_SCALE);
    const char* const scaleLabels[3] = {"S.X", "S.Y", "S.Z"};
    // The description's range limits only the slider travel here. Typed scales are unbounded,
    // unlike rotations, whose hard limits equal the soft ones.
    for (int i = 0; i < (threeD ? 3 : 2); ++i)
        scale->addRow(i, scaleLabels[i], true, s.defaultValue, s.minValue, s.maxValue, -NumericBox::kNoLimit,
                      NumericBox::kNoLimit, 0.001);
    scale->addLockButton(initialLockState());

    translation = std::make_unique<LabelGroup>(item(), A_TRANSLATION);
    translation->addRow("T.X");
    translation->addRow("T.Y");
    if (threeD) translation->addRow("T.Z");

    // This order is also the order on screen from top to bottom, and the order in which captions
    // are searched.
    groups = {rotation.get(), scale.get(), translation.get()};
    for (TransformGroup* group : groups) {
        addAndMakeVisible(*group);
        // Replaces the default values given to the rows with what the item holds.
        group->updateFromAttribute();
    }
}

// A lock state of 0 or 1 on the pin wins. Otherwise the lock is on when the scale is uniform
// within about 0.1 percent, and the answer is stored on the pin for next time. A scale of 2, 2, 2
// gives ratio 1 and locks; 1, 1, 1.01 gives 1.01 and does not.
bool TransformComponent::initialLockState() const {
    if (pin != nullptr) {
        const int stored = pin->aspectLockState();
        if (stored == 0 || stored == 1) return stored == 1;
    }
    const Vec3<float> v = readFloat3(target(), A_SCALE);
    const float largest = std::max({v.x, v.y, v.z});
    const float smallest = std::min({v.x, v.y, v.z});
    bool locked = false;
    // Avoids dividing by zero; a smallest component of 0 leaves the scale unlocked.
    if (smallest != 0.0f) {
        const float ratio = largest / smallest;
        locked = ratio > 0.999f && ratio < 1.001f;
    }
    if (pin != nullptr) pin->setAspectLockState(locked ? 1 : 0);
    return locked;
}

void TransformComponent::storeLockState(bool locked) {
    if (pin != nullptr) pin->setAspectLockState(locked ? 1 : 0);
}

void TransformComponent::resized() {
    const int width = getWidth();
    int y = 0;
    if (rotationOrderBox != nullptr) {
        rotationOrderLabel->setBounds(0, 0, 120, 16);
        rotationOrderBox->setBounds(123, 0, 40, 16);
        y = 19;
    }
    for (TransformGroup* group : groups) {
        group->setBounds(0, y, width, group->groupHeight());
        y += group->groupHeight() + 5;
    }
}

int TransformComponent::getPreferredHeight() const {
    int height = rotationOrderBox != nullptr ? 19 : 0;
    for (const TransformGroup* group : groups) height += group->groupHeight();
    // Gaps lie only between groups, so three groups add 10. The layout's gap after the last group
    // is not counted.
    return height + 5 * (static_cast<int>(groups.size()) - 1);
}

void TransformComponent::refreshFromItem(const ChangeEvent&, void*) {
    // Selecting without notification keeps a refresh from coming back as a user edit.
    if (rotationOrderBox != nullptr)
        rotationOrderBox->setSelectedId(target().getAttributeValue<int32_t>(A_ROTATION_ORDER) + 1,
                                        juce::dontSendNotification);
    for (TransformGroup* group : groups) group->updateFromAttribute();
}

void TransformComponent::comboBoxChanged(juce::ComboBox* box) {
    // Id 0 means nothing is selected and would otherwise be stored as order -1.
    if (box != rotationOrderBox.get() || box->getSelectedId() == 0) return;
    const int32_t order = box->getSelectedId() - 1;
    applyEdit(item(), A_ROTATION_ORDER, discreteEdit(),
              [order](NodeItem& node) { node.setAttributeValue(A_ROTATION_ORDER, order); });
}

NumericBox* TransformComponent::boxOf(const juce::String& caption) const {
    for (const TransformGroup* group : groups)
        if (NumericBox* box = group->boxOf(caption)) return box;
    return nullptr;
}

}  // namespace Veltra
