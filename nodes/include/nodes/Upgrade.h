// Conversion of pins written by older scene versions: old transforms as matrices, transform value and
// projection nodes, and the move of an old pin's input to a new pin of another type.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "foundation/VectorTypes.h"
#include "nodes/Node.h"
#include "nodes/NodePin.h"

namespace Veltra {

// Shared by every Node::upgrade of one conversion of a root graph.
class UpgradeContext {
public:
    // Pins whose former input was replaced while another node was upgraded, with the node to connect to.
    std::map<NodePin*, Node*, PinOrderLess> pendingInputs;
    // Nodes whose values were already converted.
    std::set<Node*, ItemIdLess> convertedNodes;
};

using PinTest = std::function<bool(const NodePin&)>;

inline constexpr uint32_t kUpgradeVersion1210000 = 1210000;
inline constexpr uint32_t kUpgradeVersion1240000 = 1240000;

// The matrix the node feeding the pin describes in the old conventions; the identity without input.
Matrix<float> oldTransformMatrix(const NodePin& pin);
// Makes the pin's input an NT_TRANSFORM_VALUE node unless it is one or an NT_TRANSFORM_3D.
void ensureTransformValueNode(NodePin& pin);
// Sets P_POSITION_TYPE of the node's projection to world space (1).
void setWorldPositionType(Node& node);
void upgradeWaveTextureTransform(Node& node, uint32_t oldVersion, const StaticPinArray* oldPins);
void upgradeProceduralTextureTransform(Node& node, uint32_t oldVersion);
void upgradeEmissionOrientation(Node& node, uint32_t oldVersion, const StaticPinArray* oldPins);
// Moves what fed oldPin to newPin, whose type and default node type differ.
void moveOldPinInput(NodePin& oldPin, NodePin& newPin, NodePinType newPinType, NodeType newNodeType,
                     const PinTest& accepts, UpgradeContext& context);
// Whether every pin the node feeds, except ignore, passes the test (through linkers).
bool inputsAccept(const Node& node, const PinTest& accepts, const NodePin* ignore);
// The node feeding the pin through linkers when every node on the way feeds only one pin, else null.
Node* singleUseSource(const NodePin& pin);
// True for null and for a node not converted yet (which is then marked).
bool claimForUpgrade(UpgradeContext& context, Node* node);
// The pin of an old static pin array by id; a missing id is reported and the null pin stands in.
const NodePin& oldPin(const StaticPinArray* oldPins, PinId id);

}  // namespace Veltra
