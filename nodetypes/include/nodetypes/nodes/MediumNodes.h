// Medium and phase function node classes.
// Each class has one creator, `create`, with the arguments of a NodeCreator.
#pragma once

#include "nodes/Node.h"
#include "nodetypes/nodes/NodeCreator.h"

namespace Veltra {

// Serves NT_MED_ABSORPTION.
class AbsorptionMediumNode : public Node {
public:
    using Node::Node;
    ~AbsorptionMediumNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    // This class and ScatteringMediumNode each override upgrade and neither derives from the
    // other, so a conversion changed here does not reach scattering media.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_MED_SCATTERING.
class ScatteringMediumNode : public Node {
public:
    using Node::Node;
    ~ScatteringMediumNode() override;
    // The result is typed as NodeItem, so a caller that needs members of this class has to cast
    // it.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
    // oldVersion is unsigned: compare it with < and not by the sign of a difference, since 5 - 7
    // wraps to 4294967294.
    void upgrade(uint32_t oldVersion, const AttributeSet& oldAttributes, StaticPinArray* oldPins,
                 UpgradeContext& context) override;
};

// Serves NT_MED_VOLUME.
class VolumeMediumNode : public Node {
public:
    using Node::Node;
    ~VolumeMediumNode() override;
    // This medium declares no upgrade, unlike the two above, so Node's version runs for it.
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

// Serves NT_PHASE_SCHLICK.
class SchlickPhaseFunctionNode : public Node {
public:
    using Node::Node;
    ~SchlickPhaseFunctionNode() override;
    static NodeItem* create(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool interactive,
                            bool configurePins, Vec2<float> position);
};

}  // namespace Veltra
