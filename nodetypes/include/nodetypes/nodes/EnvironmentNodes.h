// Environment node classes and the sun direction value node.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// The render core scales the daylight power by these factors when it takes the environment; old scenes stored
// the power already scaled.
inline constexpr float kDaylightPowerFactorNewModel = 0.6f;
inline constexpr float kDaylightPowerFactorOldModel = 0.8f;

// Serves NT_ENV_DAYLIGHT. Created inside a pin, it drops the default inputs its role does not use.
class DayLightEnvironmentNode : public Node {
public:
    using Node::Node;
    ~DayLightEnvironmentNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // A replaced texture environment does not hand its texture to the sky texture pin.
    void copyInputsFrom(const NodeItem* other) override;
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_ENV_TEXTURE. Created inside a pin, it drops the default inputs its role does not use.
class TextureEnvironmentNode : public Node {
public:
    using Node::Node;
    ~TextureEnvironmentNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    // The old rotation pin becomes a rotated spherical projection and an image offset.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_SUN_DIRECTION: A_VALUE is the unit direction towards the sun (y up) for a place, date and local time.
class SunDirectionNode : public Node {
public:
    using Node::Node;
    ~SunDirectionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);

    bool onEvaluate() override;
};

// The day of the year (January 1 is 1, no leap years) of a day of a month (1 to 12).
int dayOfYear(int month, int day);
// The unit direction towards the sun (y up) on day n of the year at latitude and longitude (degrees, north and
// east positive) at utcHours.
Vec3<float> sunDirection(int dayOfYear, float latitude, float longitude, float utcHours);

}  // namespace Veltra
