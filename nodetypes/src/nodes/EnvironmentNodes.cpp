// The environment node classes (their role-trimmed creation, the daylight's take-over of a texture
// environment and the conversions of old scenes) and the sun direction value node.
#include "nodetypes/nodes/EnvironmentNodes.h"

#include <array>
#include <cmath>

#include "nodes/Attribute.h"
#include "nodes/NodePin.h"
#include "nodes/NullObjects.h"
#include "nodes/Upgrade.h"
#include "NodeAccess.h"

namespace Veltra {

namespace {

// Scenes up to this version keep every default input of a new environment.
constexpr uint32_t kLastVersionWithAllEnvironmentInputs = 3030002;
// Inclusive limit: the daylight upgrade still rescales a scene of exactly this version and leaves
// later ones alone.
constexpr uint32_t kLastVersionWithScaledDaylightPower = 2159999;
// Also inclusive. Up to this version the environment's own rotation pin has to be turned into a
// projection and a texture transform.
constexpr uint32_t kLastVersionWithRotationPin = 1209999;

// Days of a non-leap year that lie before the month, with January at index 0. February 29
// therefore counts as day 60, the same as March 1.
constexpr std::array<int, 12> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Gives callers a reference through orNull, so the upgrades and the sun node can read and write
// pins without a null check at each use. Code that has to react to an absent pin uses
// nodeaccess::findPin instead.
NodePin& reportedPin(const Node& node, PinId id) {
    return orNull(node.pin(id));
}

// Deletes the inputs of the pins an environment does not use in the role of the pin that owns it.
void dropUnusedInputs(Node& environment, const NodePin& ownerPin) {
    static constexpr PinId kUnusedAsVisible[] = {P_MEDIUM, P_MEDIUM_RADIUS};
    static constexpr PinId kUnusedAsLighting[] = {P_VISIBLE_ENVIRONMENT_BACKPLATE, P_VISIBLE_ENVIRONMENT_REFLECTIONS,
                                                  P_VISIBLE_ENVIRONMENT_REFRACTIONS};
    // Only the visible environment pin selects the first list. An owner pin with a different id is
    // treated as lighting, which drops the backplate, reflection and refraction inputs.
    const bool visible = ownerPin.id() == P_VISIBLE_ENVIRONMENT;
    const PinId* begin = visible ? std::begin(kUnusedAsVisible) : std::begin(kUnusedAsLighting);
    const PinId* end = visible ? std::end(kUnusedAsVisible) : std::end(kUnusedAsLighting);
    for (const PinId* id = begin; id != end; ++id) {
        NodePin* pin = nodeaccess::findPin(environment, *id);
        // The lists serve both environment classes, so a pin that a class does not have is
        // skipped.
        if (pin == nullptr) continue;
        Node* input = pin->inputNode();
        // Deletion goes through the input's owner, so an input without an owner stays where it is.
        if (input != nullptr && input->owner() != nullptr) input->owner()->deleteItem(input, false);
    }
}

// Shared creator of the two environment classes. The node is built complete with its inputs first
// and trimmed afterwards, because the role is known from the owning pin and not from the class.
template <typename EnvironmentClass>
NodeItem* createEnvironment(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool configurePins,
                            Vec2<float> position) {
    NodeItem* item = constructNode<EnvironmentClass>(info, owner, name, configurePins, position);
    auto& node = static_cast<EnvironmentClass&>(*item);
    // Trimming needs default inputs to trim and a pin that tells the role; a node created outside
    // a pin keeps all its inputs.
    if (!configurePins || owner == nullptr || !owner->isPin()) return item;
    if (node.version() <= kLastVersionWithAllEnvironmentInputs) return item;
    dropUnusedInputs(node, *owner->asPin());
    return item;
}

}  // namespace

DayLightEnvironmentNode::~DayLightEnvironmentNode() = default;

NodeItem* DayLightEnvironmentNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                          bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return createEnvironment<DayLightEnvironmentNode>(info, owner, name, configurePins, position);
}

void DayLightEnvironmentNode::copyInputsFrom(const NodeItem* other) {
    // The sky stays a sky: the texture of a texture environment is not carried into the sky texture pin.
    if (other != nullptr && other->isNode()) {
        const Node& replaced = static_cast<const Node&>(*other);
        if (replaced.type() == NT_ENV_TEXTURE) {
            // This disconnects the pin of the node being replaced, not of this one, and has to
            // happen before the base class copies the inputs, which would otherwise still find the
            // texture there.
            if (NodePin* texture = nodeaccess::findPin(replaced, P_TEXTURE)) texture->connectTo(nullptr, 0);
        }
    }
    Node::copyInputsFrom(other);
}

// Old scenes stored the power with a factor included that depends on the sky model. Dividing by
// that factor converts it, and the version test keeps newer scenes from being divided as well.
void DayLightEnvironmentNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                      StaticPinArray* /*oldPins*/, UpgradeContext& /*context*/) {
    if (oldVersion > kLastVersionWithScaledDaylightPower) return;
    NodePin& power = reportedPin(*this, P_POWER);
    // Model 0 is the old sky model; other values take the factor of the new one.
    const bool newModel = reportedPin(*this, P_MODEL).getInt() != 0;
    const float factor = newModel ? kDaylightPowerFactorNewModel : kDaylightPowerFactorOldModel;
    power.setFloat(power.getFloat() / factor, 0, false);
}

TextureEnvironmentNode::~TextureEnvironmentNode() = default;

NodeItem* TextureEnvironmentNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name,
                                         bool /*interactive*/, bool configurePins, Vec2<float> position) {
    return createEnvironment<TextureEnvironmentNode>(info, owner, name, configurePins, position);
}

// Splits the old two-part rotation: the x part becomes a turn of a spherical projection, the y
// part a vertical offset in the texture's transform. Without a texture, a projection pin or a
// projection in it, the method returns before changing anything.
void TextureEnvironmentNode::upgrade(uint32_t oldVersion, const AttributeSet& /*oldAttributes*/,
                                     StaticPinArray* oldPins, UpgradeContext& /*context*/) {
    if (oldVersion > kLastVersionWithRotationPin) return;
    Node* texture = reportedPin(*this, P_TEXTURE).inputNode();
    if (texture == nullptr) return;
    NodePin* projectionPin = nodeaccess::findPin(*texture, P_PROJECTION);
    if (projectionPin == nullptr) return;
    Node* projection = projectionPin->inputNode();
    if (projection == nullptr) return;

    NodePin& textureTransform = reportedPin(*texture, P_TRANSFORM);
    Matrix<float> uvTransform = textureTransform.getMatrix();
    // Whatever projection the texture had is replaced by a spherical one, since the turn below is
    // written into that node's transform pin.
    Node* spherical = projection->replaceByNode(NT_PROJ_SPHERICAL, false, false, true);
    const Vec2<float> rotation = oldPin(oldPins, P_ROTATION).getFloat2();
    // The x rotation is in whole turns, and a quarter turn is added before converting to radians:
    // 0 gives about 1.571 (90 degrees), 0.25 gives about 3.142 (180 degrees).
    const float angle = (0.25f + rotation.x) * 6.2831855f;
    if (spherical != nullptr) {
        reportedPin(*spherical, P_POSITION_TYPE).setInt(1, 0, false);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Rows of a rotation about the y axis with no translation. At 90 degrees c is 0 and s is
        // 1, so x takes the old z and z takes the negated old x.
        reportedPin(*spherical, P_TRANSFORM).setMatrix({{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}}, 3, false);
    }
    // Just the vertical offset is overwritten, with the sign turned: an old y rotation of 0.1 is
    // stored as -0.1. The rest of the transform keeps what was read above, and it is written back
    // even if the projection could not be replaced.
    uvTransform.m[1][3] = -rotation.y;
    textureTransform.setMatrix(uvTransform, 3, false);
}

SunDirectionNode::~SunDirectionNode() = default;

NodeItem* SunDirectionNode::create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool /*interactive*/,
                                   bool configurePins, Vec2<float> position) {
    return constructNode<SunDirectionNode>(info, owner, name, configurePins, position);
}

bool SunDirectionNode::onEvaluate() {
    const float latitude = reportedPin(*this, P_LATITUDE).getFloat();
    const float longitude = reportedPin(*this, P_LONGITUDE).getFloat();
    const int month = reportedPin(*this, P_MONTH).getInt();
    const int day = reportedPin(*this, P_DAY).getInt();
    const float hour = reportedPin(*this, P_HOUR).getFloat();
    const int gmtOffset = reportedPin(*this, P_GMT_OFFSET).getInt();
    // Can leave the range 0 to 24, for example hour 1 at offset 3 gives -2. That is harmless
    // because sunDirection uses the time as an angle inside sine and cosine, where -2 and 22 are
    // the same; the day number is not shifted.
    const float utc = hour - static_cast<float>(gmtOffset);
    Attribute& value = attributes().attribute(A_VALUE);
    value.setFloat3(sunDirection(dayOfYear(month, day), latitude, longitude, utc));
    // Raised on each evaluation, without comparing the new direction with the old one.
    value.setChanged(true);
    return true;
}

int dayOfYear(int month, int day) {
    // The month pin's range keeps the index valid; a stray value is held inside the table all the same.
    const int index = month < 1 ? 0 : (month > 12 ? 11 : month - 1);
    // March 10 gives 59 + 10 = 69. The day is added as it comes, without a check against the
    // month's length.
    return day + kDaysBeforeMonth[static_cast<size_t>(index)];
}

// Returns a unit vector towards the sun with y up, x to the east and z to the south. Latitude and
// longitude are in degrees, north and east positive. With latitude and declination 0 and a solar
// time of 6, the result is {1, 0, 0}: the sun on the eastern horizon.
Vec3<float> sunDirection(int dayOfYear, float latitude, float longitude, float utcHours) {
    constexpr double kFourPi = 12.566370614359172;
    constexpr double kTwoPi = 6.283185307179586;
    constexpr double kPi = 3.141592653589793;
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr float kDegreesToRadians = 0.017453292f;
    const double n = dayOfYear;

    const float phi = latitude * kDegreesToRadians;
    // Turns UTC into local solar time in hours. Two sine terms follow the yearly drift of the sun
    // against the clock, and 15 degrees of longitude make one hour, so longitude 30 adds 2.
    const float solarTime = static_cast<float>(utcHours + 0.17 * std::sin((n - 80) * kFourPi / 373) +
                                               0.129 * std::sin((n - 8) * kTwoPi / -355) + longitude / 15.0f);
    // Counted from midnight: solar time 12 gives half a turn, not 0. The signs in the elevation
    // and azimuth formulas depend on this.
    const float hourAngle = (solarTime * kDegreesToRadians) * 15.0f;
    // Tilt of the sun against the equator in radians. It is 0 on day 81 and swings by at most
    // 0.4093, about 23.45 degrees.
    const float declination = static_cast<float>(0.4093 * std::sin((n - 81) * kTwoPi / 368));

    const double sinPhi = std::sin(static_cast<double>(phi));
    const double cosPhi = std::cos(static_cast<double>(phi));
    const double sinDelta = std::sin(static_cast<double>(declination));
    const double cosDelta = std::cos(static_cast<double>(declination));
    const double cosH = std::cos(static_cast<double>(hourAngle));
    const double sinH = std::sin(static_cast<double>(hourAngle));
    // The cosine term is subtracted because the hour angle starts at midnight. At noon cosH is -1
    // and the terms add up: with latitude and declination both 0 the argument is 1 and the sun
    // stands at 90 degrees.
    const float elevation = static_cast<float>(std::asin(sinPhi * sinDelta - cosPhi * cosDelta * cosH));
    float azimuth = static_cast<float>(std::atan2(-cosDelta * sinH, sinDelta * cosPhi + sinPhi * cosDelta * cosH));
    // atan2 returns -pi to pi; adding pi moves the azimuth to 0 to 2 pi, where 0 points along +z.
    azimuth = static_cast<float>(azimuth + kPi);
    // Angle from straight up instead of from the horizon, as the spherical coordinates below need
    // it.
    const float theta = static_cast<float>(kHalfPi - elevation);

    const double sinTheta = std::sin(static_cast<double>(theta));
    const float x = static_cast<float>(std::sin(static_cast<double>(azimuth)) * sinTheta);
    const float y = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float z = static_cast<float>(std::cos(static_cast<double>(azimuth)) * sinTheta);
    // The vector already has length 1 apart from float rounding, so this division removes the
    // rounding error and cannot meet a zero length.
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

}  // namespace Veltra
