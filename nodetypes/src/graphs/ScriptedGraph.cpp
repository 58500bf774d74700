// The scripted graph: construction with its input node, colour, saved attributes, the guards of its
// protected items, copies and the evaluation without a script.
#include "nodetypes/graphs/ScriptedGraph.h"

#include <vector>

#include "foundation/Color.h"
#include "foundation/Log.h"
#include "nodetypes/descriptions/GraphTypes.h"

namespace Veltra {

namespace {

constexpr float kColourGamma = 0.4545455f;

bool isEmptyText(const Attribute& attribute) {
    const char* text = attribute.getString();
    return text == nullptr || *text == '\0';
}

}  // namespace

ScriptedGraph::ScriptedGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : ScriptedGraph(scriptedGraphInfo(), owner, name, position) {}

ScriptedGraph::ScriptedGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const std::string& name,
                             Vec2<float> position)
    : NodeGraph(info, owner, name, position) {
    Node* made = createNode(NT_SCRIPT_INPUT, 0, kInputNodeName, false, false, kInputNodePosition);
    inputNode_ = dynamic_cast<ScriptedGraphInputNode*>(made);
    if (inputNode_ == nullptr) logError("Could not create the input node of scripted graph '%s'", name.c_str());
}

ScriptedGraph::~ScriptedGraph() = default;

NodeItem* ScriptedGraph::create(const NodeGraphInfo& /*info*/, NodeItemOwner* owner, const char* name,
                                bool /*interactive*/, Vec2<float> position) {
    return new ScriptedGraph(owner, name != nullptr ? name : "", position);
}

uint32_t ScriptedGraph::colour() const {
    const Vec3<float> c = attributes().attribute(A_COLOR).getFloat3();
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f) return NodeGraph::colour();
    const std::array<int, 4> argb = ColorF::fromRgb(c.x, c.y, c.z).toInt4(kColourGamma);
    return (static_cast<uint32_t>(argb[3]) << 24) | (static_cast<uint32_t>(argb[0]) << 16) |
           (static_cast<uint32_t>(argb[1]) << 8) | static_cast<uint32_t>(argb[2]);
}

bool ScriptedGraph::isAttributeSaved(AttributeId id) const {
    if (id == A_EXECUTE || id == A_RELOAD) return false;
    if (id == A_SCRIPT) return isEmptyText(attributes().attribute(A_FILENAME));
    return true;
}

bool ScriptedGraph::onEvaluate() {
    AttributeSet& set = attributes();
    Attribute& reload = set.attribute(A_RELOAD);
    if (reload.getBool()) {
        reload.resetToDefault();
        reload.setChanged(true);
        set.markDirty(true);
    }
    // A file is read only once a loader for script files exists; a direct edit of the text wins over a file.
    if (!set.attribute(A_FILENAME).changed() && set.attribute(A_SCRIPT).changed()) {
        for (AttributeId id : {A_FILENAME, A_PACKAGE}) {
            Attribute& attribute = set.attribute(id);
            if (isEmptyText(attribute)) continue;
            attribute.resetToDefault();
            attribute.setChanged(true);
            set.markDirty(true);
        }
    }
    // No script is loaded: nothing runs, and the request is done.
    Attribute& execute = set.attribute(A_EXECUTE);
    if (execute.getInt() != 0) {
        execute.setInt(0);
        execute.setChanged(true);
        set.markDirty(true);
    }
    return true;
}

void ScriptedGraph::copyInternalState(const NodeItem& source) {
    if (const auto* scripted = dynamic_cast<const ScriptedGraph*>(&source)) inputPinInfos_ = scripted->inputPinInfos_;

    std::vector<Node*> inputNodes;
    findNodes(NT_SCRIPT_INPUT, inputNodes, false);
    if (inputNodes.size() == 2) {
        // One is ours from construction, the other the copy of the source's input node: keep the copy.
        Node* own = inputNode_;
        Node* copied = inputNodes[0] == own ? inputNodes[1] : inputNodes[0];
        inputNode_ = dynamic_cast<ScriptedGraphInputNode*>(copied);
        if (own != nullptr && own != copied) NodeGraph::deleteItem(own, false);
        return;
    }
    for (Node* node : inputNodes)
        if (node != inputNode_) NodeGraph::deleteItem(node, false);
    std::vector<Node*> linkers = inputLinkers();
    for (Node* linker : linkers) NodeGraph::deleteItem(linker, false);
}

bool ScriptedGraph::isItemEditable(const NodeItem* item) const {
    return item != nullptr && item->isNode() && static_cast<const Node*>(item)->isLinker();
}

bool ScriptedGraph::isProtected(const NodeItem* item) const {
    if (item == nullptr) return false;
    if (item == inputNode_) return true;
    if (inputNode_ == nullptr || !inputNode_->locked || !item->isNode()) return false;
    return static_cast<const Node*>(item)->isInputLinker();
}

void ScriptedGraph::deleteItem(NodeItem* item, bool notifyUpdate) {
    if (isProtected(item)) return;
    NodeGraph::deleteItem(item, notifyUpdate);
}

Node* ScriptedGraph::replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) {
    if (isProtected(item)) return nullptr;
    return NodeGraph::replaceByNode(item, type, notify, recordUndo, configurePins);
}

NodeGraph* ScriptedGraph::replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) {
    if (isProtected(item)) return nullptr;
    return NodeGraph::replaceByGraph(item, type, notify, recordUndo);
}

}  // namespace Veltra
