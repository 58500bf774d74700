/*
 * Helpers with which nodes from older scene versions are brought to the current pin layout. One
 * group reads old pins and transform nodes, rebuilds their effect as a 3 x 4 matrix and writes it
 * to the present transform pins. The other moves the input of an old pin to a new pin of another
 * type, replacing the source node when its remaining readers accept that. UpgradeContext carries
 * state between calls: inputs still waiting for their replacement node, and nodes already claimed.
 * Old values must be read before the nodes that hold them are replaced.
 */
#include "nodes/Upgrade.h"

#include <cmath>

#include "foundation/Log.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"
#include "nodes/PinInfoTable.h"
#include "PinLookup.h"

namespace Veltra {

namespace {

using pinlookup::kDegreesToRadians;

struct Angles {
    float sx, cx, sy, cy, sz, cz;
};

// Sines and cosines of the negated angles (degrees).
Angles negatedAngles(Vec3<float> degrees) {
    const double a = -degrees.x * kDegreesToRadians;
    const double b = -degrees.y * kDegreesToRadians;
    const double c = -degrees.z * kDegreesToRadians;
    return {static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), static_cast<float>(std::sin(b)),
            static_cast<float>(std::cos(b)), static_cast<float>(std::sin(c)), static_cast<float>(std::cos(c))};
}

using pinlookup::findPin;
using pinlookup::reportedPin;

// Q as a 3 x 3 matrix times all four columns of D.
Matrix<float> multiply(const Matrix<float>& q, const Matrix<float>& d) {
    Matrix<float> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = q.m[i][0] * d.m[0][j] + q.m[i][1] * d.m[1][j] + q.m[i][2] * d.m[2][j];
    return r;
}

bool isImageTexture(NodeType type) {
    return type == NT_TEX_IMAGE || type == NT_TEX_ALPHAIMAGE || type == NT_TEX_FLOATIMAGE;
}

Node* createOwnNode(NodePin& pin, NodeType type) { return pin.createNode(type, 0, "", false, true, {0, 0}); }

}  // namespace

// Finds a pin by its ID in the old layout. A missing array, an unknown ID or a position beyond the
// stored pins is reported and answered with the fallback pin, so the caller gets a usable
// reference in each case. A reference into oldPins is valid only as long as that array.
const NodePin& oldPin(const StaticPinArray* oldPins, PinId id) {
    if (oldPins != nullptr) {
        auto position = oldPins->infoSet().positionOf(id);
        if (position && *position < oldPins->count()) return (*oldPins)[*position];
    }
    reportInvalidPinId(id);
    return nullPinFallback();
}

// Rebuilds the matrix that a transform node stood for. An unconnected pin or another node type
// gives the identity.
Matrix<float> oldTransformMatrix(const NodePin& pin) {
    const Node* t = pin.inputNode();
    if (t == nullptr) return Matrix<float>::identity();
    if (t->type() == NT_TRANSFORM_ROTATION) {
        const Angles g = negatedAngles(reportedPin(*t, P_ROTATION).getFloat3());
        // With the negated angles this is Ry(z) * Rx(x) * Ry(y), a turn about Y, then X, then Y
        // again. It is not the Z-Y-X order used for the 3D transform below.
        return {{{g.cz * g.cy - g.cx * g.sz * g.sy, g.sx * g.sz, g.cz * g.sy + g.cx * g.cy * g.sz, 0},
                 {g.sx * g.sy, g.cx, -g.sx * g.cy, 0},
                 {-g.cy * g.sz - g.cx * g.cz * g.sy, g.sx * g.cz, g.cx * g.cz * g.cy - g.sz * g.sy, 0}}};
    }
    if (t->type() == NT_TRANSFORM_3D || t->type() == NT_TRANSFORM_SCALE) {
        // These two pins may be missing on the node; zero rotation and zero translation then take
        // their place. The scale pin is expected on both types.
        const NodePin* rotationPin = findPin(*t, P_ROTATION);
        const NodePin* translationPin = findPin(*t, P_TRANSLATION);
        const Angles g = negatedAngles(rotationPin != nullptr ? rotationPin->getFloat3() : Vec3<float>{0, 0, 0});
        const Vec3<float> scale = reportedPin(*t, P_SCALE).getFloat3();
        const Vec3<float> move = translationPin != nullptr ? translationPin->getFloat3() : Vec3<float>{0, 0, 0};
        const float r[3][3] = {{g.cy * g.cz, g.sx * g.sy * g.cz - g.cx * g.sz, g.sx * g.sz + g.cx * g.sy * g.cz},
                               {g.cy * g.sz, g.cx * g.cz + g.sx * g.sy * g.sz, g.cx * g.sy * g.sz - g.sx * g.cz},
                               {-g.sy, g.sx * g.cy, g.cx * g.cy}};
        const float divisors[3] = {scale.x, scale.y, scale.z};
        const float translation[3] = {-move.x, -move.y, -move.z};
        Matrix<float> m{};
        for (int i = 0; i < 3; ++i) {
            // Dividing by column scales the point before the rotation, and the negated translation
            // is added last, unrotated. With scale (2, 1, 1), no rotation and a move of (3, 0, 0)
            // the first row is (0.5, 0, 0, -3), so x = 8 becomes 1.
            for (int j = 0; j < 3; ++j) m.m[i][j] = r[i][j] / divisors[j];
            m.m[i][3] = translation[i];
        }
        return m;
    }
    return Matrix<float>::identity();
}

// Gives the pin a node that can take a matrix. It may replace the connected node, so read the old
// transform before calling it.
void ensureTransformValueNode(NodePin& pin) {
    Node* input = pin.inputNode();
    if (input == nullptr) {
        createOwnNode(pin, NT_TRANSFORM_VALUE);
        return;
    }
    if (input->type() != NT_TRANSFORM_3D && input->type() != NT_TRANSFORM_VALUE)
        input->replaceByNode(NT_TRANSFORM_VALUE, false, false, false);
}

void setWorldPositionType(Node& node) {
    if (Node* projection = reportedPin(node, P_PROJECTION).inputNode())
        reportedPin(*projection, P_POSITION_TYPE).setInt(1, 0, false);
}

// Three cases by version: from kUpgradeVersion1240000 on nothing is done, from
// kUpgradeVersion1210000 on only the position type is set, and older nodes also get their
// transform rebuilt.
void upgradeWaveTextureTransform(Node& node, uint32_t oldVersion, const StaticPinArray* oldPins) {
    if (oldVersion >= kUpgradeVersion1240000) return;
    if (oldVersion >= kUpgradeVersion1210000) {
        setWorldPositionType(node);
        return;
    }
    NodePin& transform = reportedPin(node, P_TRANSFORM);
    // Must come before ensureTransformValueNode(), which would replace a rotation or scale node
    // and lose its values.
    const Matrix<float> m = oldTransformMatrix(transform);
    ensureTransformValueNode(transform);
    const bool circular = oldPin(oldPins, P_CIRCULAR).getBool();
    Node* projection = reportedPin(node, P_PROJECTION).inputNode();
    if (projection == nullptr) return;
    reportedPin(*projection, P_POSITION_TYPE).setInt(1, 0, false);
    if (circular) {
        constexpr float kFifthPi = 0.62831855f;
        // The texture gets a fixed matrix that sends (x, y, z) to pi/5 * (-z, y, x); the old
        // transform moves to the projection instead.
        transform.setMatrix({{{0, 0, -kFifthPi, 0}, {0, kFifthPi, 0, 0}, {kFifthPi, 0, 0, 0}}}, 0, false);
        reportedPin(*projection, P_TRANSFORM).setMatrix(m, 3, false);
        return;
    }
    constexpr float k = 0.20943952f;
    constexpr float s = 0.14809610f;
    constexpr float twoS = 0.29619220f;
    constexpr float r = 0.25650996f;
    // Multiplies the old matrix by a fixed rotation with a uniform scale of about 0.3628: the
    // columns run along (1, 1, 1), (-1, 2, -1) and (-1, 0, 1). For an identity input the first row
    // becomes (0.2094, -0.1481, -0.2565, 0). The translation is copied unchanged.
    Matrix<float> b{};
    for (int i = 0; i < 3; ++i) {
        const float m0 = m.m[i][0], m1 = m.m[i][1], m2 = m.m[i][2];
        b.m[i][0] = k * (m0 + m1 + m2);
        b.m[i][1] = -s * m0 + twoS * m1 - s * m2;
        b.m[i][2] = r * (m2 - m0);
        b.m[i][3] = m.m[i][3];
    }
    transform.setMatrix(b, 3, false);
}

void upgradeProceduralTextureTransform(Node& node, uint32_t oldVersion) {
    if (oldVersion >= kUpgradeVersion1240000) return;
    if (oldVersion < kUpgradeVersion1210000) {
        NodePin& transform = reportedPin(node, P_TRANSFORM);
        transform.setMatrix(oldTransformMatrix(transform), 3, false);
    }
    setWorldPositionType(node);
}

// Moves the old orientation pin into the texture behind the distribution. Nothing changes if no
// texture is connected or if it has no connected projection.
void upgradeEmissionOrientation(Node& node, uint32_t oldVersion, const StaticPinArray* oldPins) {
    if (oldVersion >= kUpgradeVersion1210000) return;
    Node* t = reportedPin(node, P_DISTRIBUTION).inputNode();
    if (t == nullptr) return;
    NodePin* projectionPin = findPin(*t, P_PROJECTION);
    if (projectionPin == nullptr) return;
    Node* j = projectionPin->inputNode();
    if (j == nullptr) return;
    const Angles g = negatedAngles(oldPin(oldPins, P_ORIENTATION).getFloat3());
    // Ry(y) * Rx(x) * Ry(z) of the negated angles: the roles of y and z are swapped compared with
    // the rotation node in oldTransformMatrix().
    const Matrix<float> q{{{g.cy * g.cz - g.cx * g.sy * g.sz, g.sx * g.sy, g.cx * g.cz * g.sy + g.cy * g.sz, 0},
                           {g.sx * g.sz, g.cx, -g.sx * g.cz, 0},
                           {-g.cz * g.sy - g.cx * g.cy * g.sz, g.sx * g.cy, g.cx * g.cy * g.cz - g.sy * g.sz, 0}}};
    NodePin& transform = reportedPin(*t, P_TRANSFORM);
    const Matrix<float> d = transform.getMatrix();
    if (isImageTexture(t->type())) {
        Node* spherical = j->replaceByNode(NT_PROJ_SPHERICAL, false, false, true);
        if (spherical != nullptr) {
            Matrix<float> p{};
            // For image textures the orientation goes to the spherical projection, with a quarter
            // turn about Y added: the columns become Q's third, its second and its negated first.
            for (int i = 0; i < 3; ++i) p.m[i][0] = q.m[i][2], p.m[i][1] = q.m[i][1], p.m[i][2] = -q.m[i][0];
            reportedPin(*spherical, P_TRANSFORM).setMatrix(p, 3, false);
        }
        transform.setMatrix(d, 3, false);
        return;
    }
    // Other textures take the orientation in their own transform, applied after the existing one.
    const Matrix<float> n = multiply(q, d);
    ensureTransformValueNode(transform);
    transform.setMatrix(n, 0, false);
}

// Tells whether the pins fed by the node accept a new type, looking through linkers to the pins
// behind them. A node without destinations passes. The ignored pin matters only among the direct
// destinations.
bool inputsAccept(const Node& node, const PinTest& accepts, const NodePin* ignore) {
    for (const NodePin* d : node.destinations()) {
        if (d == ignore) continue;
        if (d->node().isLinker()) {
            if (!inputsAccept(d->node(), accepts, nullptr)) return false;
        } else if (!accepts(*d)) {
            return false;
        }
    }
    return true;
}

void moveOldPinInput(NodePin& oldPinRef, NodePin& newPin, NodePinType newPinType, NodeType newNodeType,
                     const PinTest& accepts, UpgradeContext& context) {
    // An earlier call already replaced the source this pin shared and deleted it, so this must
    // come before the source is read. If pins A and B share a source, the call for A makes the new
    // node and notes it for B, and the call for B connects to it here.
    if (auto it = context.pendingInputs.find(&oldPinRef); it != context.pendingInputs.end()) {
        newPin.connectTo(it->second, 0);
        context.pendingInputs.erase(it);
        return;
    }
    Node* s = oldPinRef.source();
    if (s == nullptr) return;
    // Another reader still needs the old type, so the source stays and the new pin gets a node of
    // its own.
    if (!inputsAccept(*s, accepts, &oldPinRef)) {
        createOwnNode(newPin, newNodeType);
        return;
    }
    NodeItemOwner* owner = s->owner();
    Node* made = nullptr;
    if (s->isLinker()) {
        const int base = s->isOutputLinker() ? NT_OUT_OFFSET : NT_IN_OFFSET;
        const NodeType linkerType = static_cast<NodeType>(base + static_cast<int>(newPinType));
        made = orNull(owner).createNode(linkerType, 0, s->hasDefaultName() ? "" : s->name(), false, true,
                                        s->position());
        if (made == nullptr) return;
        newPin.connectTo(made, 0);
        NodePin* oldInput = findPin(*s, P_INPUT);
        NodePin* newInput = findPin(*made, P_INPUT);
        // The new linker has no input yet; the recursion moves whatever fed the old one, through
        // further linkers if need be.
        if (oldInput != nullptr && newInput != nullptr)
            moveOldPinInput(*oldInput, *newInput, newPinType, newNodeType, accepts, context);
    } else if (owner != nullptr && !owner->isPin()) {
        made = owner->createNode(newNodeType, 0, s->name(), false, true, s->position());
        if (made == nullptr) return;
        newPin.connectTo(made, 0);
    } else {
        createOwnNode(newPin, newNodeType);
        return;
    }
    std::vector<NodePin*> others;
    for (NodePin* d : s->destinations())
        if (d != &oldPinRef) others.push_back(d);
    // Noted while the old source still exists, since its list of destinations goes away with it.
    for (NodePin* d : others) context.pendingInputs[d] = made;
    oldPinRef.disconnectQuietly();
    owner->deleteItem(s, false);
}

// Follows linkers back to the real source. The result is null if a node on the way, the source
// included, feeds more than one pin, or if the chain ends at an unconnected linker.
Node* singleUseSource(const NodePin& pin) {
    Node* x = pin.source();
    while (x != nullptr) {
        if (x->destinations().size() > 1) return nullptr;
        if (!x->isLinker()) return x;
        const NodePin* input = findPin(*x, P_INPUT);
        x = input != nullptr ? input->source() : nullptr;
    }
    return nullptr;
}

// True for the first claim of a node and false afterwards, so a node reached from several places
// is converted once. Null has nothing to protect and passes each time.
bool claimForUpgrade(UpgradeContext& context, Node* node) {
    if (node == nullptr) return true;
    return context.convertedNodes.insert(node).second;
}

}  // namespace Veltra
