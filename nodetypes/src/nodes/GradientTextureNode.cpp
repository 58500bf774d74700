// The gradient texture and volume gradient: control points as pairs of dynamic pins that follow the count
// attribute, the editor's add and remove operations, the accessors the shader system reads and the
// conversions of old scenes.
#include <algorithm>
#include <string>

#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/descriptions/PinTemplates.h"
#include "NodeAccess.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace Veltra {

namespace {

// A damaged scene must not make millions of pins.
constexpr int32_t kMaxControlPoints = 4096;
// Exclusive limit: scenes before this version need their point count converted, this version
// itself does not.
constexpr uint32_t kFirstVersionWithPairedPoints = 1210000;
// Inclusive limit: a scene of this version can still carry the smooth switch.
constexpr uint32_t kLastVersionWithSmoothSwitch = 3000004;
// This value and the next are written to the interpolation pin when the old switch is converted.
constexpr int32_t kLinearInterpolation = 2;
constexpr int32_t kCubicInterpolation = 3;

std::string numberedName(const char* prefix, uint32_t number) {
    return std::string(prefix) + " " + std::to_string(number);
}

ColorF colourOf(Vec3<float> rgb) {
    return ColorF::fromRgb(rgb.x, rgb.y, rgb.z);
}

// The inputs of the points from the pin on, before a removal shifts them down: undoing gives the count back
// first (its evaluation makes the pins again), then these inputs.
void recordInputsFrom(GradientTextureNode& node, uint32_t pinIndex) {
    // Nothing is recorded while undo is not in its normal recording state, or when there is no
    // history.
    if (!nodeaccess::undoRecordsNormally()) return;
    UndoHistory* history = AppServices::undoHistory();
    if (history == nullptr) return;
    for (uint32_t a = pinIndex; a < node.dynPinCount(); ++a) history->recordConnectionChange(node.dynamicPins()[a]);
}

// Both callers run this before they write the new count, so that the history can still see the old
// one.
void recordCountChange(NodeItem& node) {
    if (!nodeaccess::undoRecordsNormally()) return;
    if (UndoHistory* history = AppServices::undoHistory()) history->recordAttributeChange(&node, A_NUM_CONTROLPOINTS);
}

}  // namespace

GradientTextureNode::~GradientTextureNode() = default;

NodeItem* GradientTextureNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                      bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return constructNode<GradientTextureNode>(info, owner, name, configurePins, position);
}

// One class serves the gradient texture and the volume ramp; the node type picks the templates
// here and in valueTemplate, and the rest of the code goes through these two.
const NodePinInfo& GradientTextureNode::offsetTemplate() const {
    return type() == NT_VOLUME_RAMP ? volumeRampOffsetPinTemplate() : gradientOffsetPinTemplate();
}

const NodePinInfo& GradientTextureNode::valueTemplate() const {
    return type() == NT_VOLUME_RAMP ? volumeRampValuePinTemplate() : gradientValuePinTemplate();
}

// Brings the dynamic pins in line with the count attribute, two per control point. addControlPoint
// and removeControlPoint rely on it: they change the count and evaluate instead of adding or
// removing pins themselves.
bool GradientTextureNode::onEvaluate() {
    Attribute& countAttribute = attributes().attribute(A_NUM_CONTROLPOINTS);
    int32_t count = countAttribute.getInt();
    // A negative count is reset and ends this evaluation before the pins are touched. Too large a
    // count is cut to the maximum and the evaluation goes on.
    if (count < 0) {
        countAttribute.setInt(0);
        countAttribute.setChanged(true);
        logError("Pin count can't be less than 0.");
        return false;
    }
    if (count > kMaxControlPoints) {
        logError("Pin count can't be more than %d.", kMaxControlPoints);
        count = kMaxControlPoints;
        countAttribute.setInt(count);
        countAttribute.setChanged(true);
    }
    const uint32_t wanted = 2 * static_cast<uint32_t>(count);
    const NodePinType valueType = valueTemplate().type;
    while (dynPinCount() < wanted) {
        const uint32_t before = dynPinCount();
        // The number comes from the pins present: with 4 pins this makes "Position 3", then with 5
        // pins the next call makes "Value 3".
        addDynamicPinForLoading(PT_FLOAT, numberedName("Position", dynPinCount() / 2 + 1));
        // From an odd number of pins the first call may already fill the last slot; without this
        // test the second would add one too many.
        if (dynPinCount() >= wanted) break;
        addDynamicPinForLoading(valueType, numberedName("Value", dynPinCount() / 2 + 1));
        if (dynPinCount() == before) break;  // a subclass that refuses both kinds must not hang us
    }
    if (dynPinCount() > wanted) removeDynamicPins(dynPinCount() - wanted, false);
    return true;
}

// Pins alternate between position and value, so an even count means a position comes next. A type
// that does not fit the slot is refused with null, which keeps the pairs in step.
NodePin* GradientTextureNode::addDynamicPinForLoading(NodePinType type, const std::string& name) {
    const NodePinInfo& pinTemplate = dynPinCount() % 2 == 0 ? offsetTemplate() : valueTemplate();
    if (pinTemplate.type != type) return nullptr;
    return addDynamicPin(pinTemplate, name, false, false);
}

void GradientTextureNode::addControlPoint(bool notify) {
    float last = 0.0f;
    for (uint32_t i = 0; i < dynPinCount(); i += 2) last = std::max(last, dynamicPins()[i]->getFloat());
    // Places the new point 30 percent of the way from the last position to 1: after a last
    // position of 0.5 it lands at 0.65, and in a gradient without points at 0.3.
    const float position = last + (1.0f - last) * 0.3f;

    Attribute& countAttribute = attributes().attribute(A_NUM_CONTROLPOINTS);
    const int32_t count = countAttribute.getInt();
    recordCountChange(*this);
    countAttribute.setInt(count + 1);
    countAttribute.setChanged(true);
    attributes().markDirty(true);
    // Evaluation creates the two pins, so the pin count and the pin pointers may be read only
    // after it.
    evaluate(false, false);

    const uint32_t pins = dynPinCount();
    if (pins < 2) return;
    NodePin* positionPin = dynamicPins()[pins - 2];
    NodePin* valuePin = dynamicPins()[pins - 1];
    positionPin->createDefaultInput(0);
    valuePin->createDefaultInput(0);
    positionPin->setFloat(position, 3, true);
    if (notify) nodeaccess::notifyUpdate();
}

// The index counts dynamic pins and must name the position pin of a pair. With 6 pins, 0, 2 and 4
// are accepted; odd or larger numbers are logged and nothing changes.
void GradientTextureNode::removeControlPoint(uint32_t pinIndex, bool notify) {
    const uint32_t pins = dynPinCount();
    if (pinIndex % 2 != 0 || pinIndex + 1 >= pins) {
        logError("Cannot remove the control point of pin index %u of a gradient with %u pins.", pinIndex, pins);
        return;
    }
    recordInputsFrom(*this, pinIndex);
    // Moves the inputs of later points down by one pair. Removing index 2 of 6 pins copies 4 to 2
    // and 5 to 3; the last pair is then surplus.
    for (uint32_t a = pinIndex; a + 2 < pins; ++a) {
        NodePin* to = dynamicPins()[a];
        NodePin* from = dynamicPins()[a + 2];
        // An item owned by the pin is copied, since it belongs to that pin; an outside source is
        // simply connected to the new pin as well.
        if (from->ownedItem() != nullptr)
            to->copyItem(from->ownedItem(), 0, nullptr, false);
        else
            to->connectTo(from->source(), 0);
    }
    Attribute& countAttribute = attributes().attribute(A_NUM_CONTROLPOINTS);
    recordCountChange(*this);
    // Computed from the pins, not from the old attribute value. The evaluation below then drops
    // the last pair.
    countAttribute.setInt(static_cast<int32_t>(pins / 2) - 1);
    countAttribute.setChanged(true);
    attributes().markDirty(true);
    evaluate(false, false);
    if (notify) nodeaccess::notifyUpdate();
}

// Start and end colours come from static pins of their own and are not among the control points
// that pointValue and pointPosition count.
ColorF GradientTextureNode::startValue() const {
    return colourOf(orNull(pin(P_MIN)).getFloat3());
}

ColorF GradientTextureNode::endValue() const {
    return colourOf(orNull(pin(P_MAX)).getFloat3());
}

// The dynamic pins follow the static ones as position and value pairs, hence the factor 2 and the
// extra 1. Point 2 has its position 4 and its value 5 places after the last static pin's successor
// count.
ColorF GradientTextureNode::pointValue(uint32_t index) const {
    return colourOf(orNull(pinIx(staticPinCount() + 2 * index + 1)).getFloat3());
}

float GradientTextureNode::pointPosition(uint32_t index) const {
    return orNull(pinIx(staticPinCount() + 2 * index)).getFloat();
}

void GradientTextureNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/, StaticPinArray* oldPins,
                                  UpgradeContext& /*context*/) {
    if (oldVersion < kFirstVersionWithPairedPoints) {
        // Old files counted start and end among the points.
        Attribute& countAttribute = attributes().attribute(A_NUM_CONTROLPOINTS);
        // An old count of 5 becomes 3, and counts below 2 end at 0 instead of going negative.
        countAttribute.setInt(std::max(countAttribute.getInt() - 2, 0));
        countAttribute.setChanged(true);
        return;
    }
    if (oldVersion > kLastVersionWithSmoothSwitch) return;
    const NodePin* smooth = nodeaccess::findOldPin(oldPins, P_SMOOTH);
    if (smooth == nullptr) return;
    NodePin* interpolation = nodeaccess::findPin(*this, P_GRADIENT_INTERP_TYPE);
    if (interpolation == nullptr) return;
    // The old switch becomes a choice: on gives cubic, off gives linear. A scene without the old
    // pin keeps the interpolation it has.
    interpolation->setInt(smooth->getBool() ? kCubicInterpolation : kLinearInterpolation, 0, false);
}

}  // namespace Veltra
