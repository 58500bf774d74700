// The scripted graph: construction with its input node, colour, saved attributes, the guards of its
// protected items, copies, the file chooser and the evaluation that loads, initialises and runs its script.
#include "nodetypes/graphs/ScriptedGraph.h"

#include <cstring>
#include <vector>

#include "../nodes/NodeAccess.h"
#include "foundation/Color.h"
#include "foundation/Log.h"
#include "services/AppServices.h"
#include "services/FileChooser.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/services/FileLoaders.h"

namespace Veltra {

namespace {

// Hosts a script that builds and runs the contents of a node graph. Evaluation first settles where
// the script text comes from, a file or the attribute itself, then initialises the script again if
// the text changed or a reload was asked for, and finally runs it. The input node and its linkers
// carry the graph's inputs; they are unlocked while the script works and locked after a successful
// run, which isProtected() turns into refused edits. Copies adopt the copied input node and start
// a script of their own.
constexpr float kColourGamma = 0.4545455f;

bool isEmptyText(const Attribute& attribute) {
    const char* text = attribute.getString();
    return text == nullptr || *text == '\0';
}

// Stores the value and marks the attribute and the set changed when it differs.
void setIntChanged(AttributeSet& set, Attribute& attribute, int32_t value) {
    if (attribute.getInt() == value) return;
    attribute.setInt(value);
    attribute.setChanged(true);
    set.markDirty(true);
}

}  // namespace

ScriptedGraph::ScriptedGraph(NodeItemOwner* owner, const std::string& name, Vec2<float> position)
    : ScriptedGraph(scriptedGraphInfo(), owner, name, position) {}

ScriptedGraph::ScriptedGraph(const NodeGraphInfo& info, NodeItemOwner* owner, const std::string& name,
                             Vec2<float> position)
    : NodeGraph(info, owner, name, position) {
    Node* made = createNode(NT_SCRIPT_INPUT, 0, kInputNodeName, false, false, kInputNodePosition);
    // If the node is missing or of another class this stays null, which the methods below check
    // for before using it.
    inputNode_ = dynamic_cast<ScriptedGraphInputNode*>(made);
    if (inputNode_ == nullptr) logError("Could not create the input node of scripted graph '%s'", name.c_str());
}

// For a derived graph such as RenderJobGraph this runs after the derived destructor, so the
// shutdown callback meets a plain ScriptedGraph.
ScriptedGraph::~ScriptedGraph() { shutdownScript(); }

NodeItem* ScriptedGraph::create(const NodeGraphInfo& /*info*/, NodeItemOwner* owner, const char* name,
                                bool /*interactive*/, Vec2<float> position) {
    return new ScriptedGraph(owner, name != nullptr ? name : "", position);
}

uint32_t ScriptedGraph::colour() const {
    const Vec3<float> c = attributes().attribute(A_COLOR).getFloat3();
    // Black stands for "no colour set" and falls back to the base colour, so pure black cannot be
    // chosen.
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f) return NodeGraph::colour();
    const std::array<int, 4> argb = ColorF::fromRgb(c.x, c.y, c.z).toInt4(kColourGamma);
    // Packs alpha, red, green and blue from the top byte down, while the array holds red first and
    // alpha last: {255, 128, 0, 255} becomes 0xFFFF8000.
    return (static_cast<uint32_t>(argb[3]) << 24) | (static_cast<uint32_t>(argb[0]) << 16) |
           (static_cast<uint32_t>(argb[1]) << 8) | static_cast<uint32_t>(argb[2]);
}

bool ScriptedGraph::isAttributeSaved(AttributeId id) const {
    // Both are one-time requests that evaluation clears, so they have no place in a saved scene.
    // The script text is saved only if no file name is set, since otherwise the file supplies it.
    if (id == A_EXECUTE || id == A_RELOAD) return false;
    if (id == A_SCRIPT) return isEmptyText(attributes().attribute(A_FILENAME));
    return true;
}

bool ScriptedGraph::onEvaluate() {
    AttributeSet& set = attributes();
    Attribute& reload = set.attribute(A_RELOAD);
    const bool reloadRequested = reload.getBool();
    // Mode 2 initialises the script again before running it. A reload request forces that mode
    // whatever the execute attribute holds.
    const int mode = reloadRequested ? 2 : set.attribute(A_EXECUTE).getInt();
    if (reloadRequested) {
        reload.resetToDefault();
        reload.setChanged(true);
        set.markDirty(true);
    }

    // A changed file name wins over a text edited at the same time. loadScriptFile() flags the
    // script attribute when the text differs, and the test further down relies on that flag.
    if (set.attribute(A_FILENAME).changed()) {
        loadScriptFile(reloadRequested);
    } else if (set.attribute(A_SCRIPT).changed()) {
        // The text was edited directly: it is what gets saved now, and no file stands behind it any more.
        for (AttributeId id : {A_FILENAME, A_PACKAGE}) {
            Attribute& attribute = set.attribute(id);
            if (isEmptyText(attribute)) continue;
            attribute.resetToDefault();
            attribute.setChanged(true);
            set.markDirty(true);
        }
        scriptFile_ = nullptr;
    } else if (reloadRequested) {
        loadScriptFile(true);
    }

    if (mode == 2 || set.attribute(A_SCRIPT).changed()) reinitialiseScript();

    Attribute& execute = set.attribute(A_EXECUTE);
    if (script_ == nullptr) {
        // Clears the request even though there is nothing to run, so that it does not linger until
        // a script appears.
        setIntChanged(set, execute, 0);
        return true;
    }
    // Unlocked so that the script may add or remove input linkers, which isProtected() would
    // otherwise refuse to delete.
    if (inputNode_ != nullptr) inputNode_->locked = false;
    bool changed = false;
    if (!script_->evaluate(*this, changed)) {
        // The script host has shown the error; the script runs no further callback.
        shutdownScript();
        return true;
    }
    setIntChanged(set, execute, 0);
    if (inputNode_ != nullptr) {
        // The script may have rearranged its input linkers.
        syncInputPins();
        Attribute& time = inputNode_->attributes().attribute(A_TIME);
        // The time flag is cleared only after the script has run, so the script can still see it
        // during this evaluation.
        if (time.getBool()) {
            time.setBool(false);
            time.setChanged(true);
            inputNode_->attributes().markDirty(true);
        }
        inputNode_->evaluate(false, true);
        inputNode_->locked = true;
    }
    return changed;
}

void ScriptedGraph::loadScriptFile(bool reload) {
    AttributeSet& set = attributes();
    const PackagedFileName name(nodeaccess::fileNameAttribute(set, A_FILENAME), nodeaccess::fileNameAttribute(set, A_PACKAGE));
    if (name.file.isEmpty()) return;
    FileDataRef<TextFile> resource = loadTextFile(name, reload);
    // If the file cannot be loaded, the text already in the attribute stays in use.
    if (resource == nullptr) return;
    scriptFile_ = resource;
    const char* text = resource->settings() != nullptr ? resource->settings()->attribute(A_TEXT).getString() : "";
    if (text == nullptr) text = "";
    Attribute& script = set.attribute(A_SCRIPT);
    const char* current = script.getString();
    // Identical text is left unflagged, so pointing to a file with the same content does not
    // restart the script by itself.
    if (current != nullptr && std::strcmp(current, text) == 0) return;
    script.setString(text);
    script.setChanged(true);
    set.markDirty(true);
}

void ScriptedGraph::shutdownScript() {
    if (script_ == nullptr) return;
    // Taken out first: nothing the callback does reaches the script it shuts down.
    std::unique_ptr<GraphScript> script = std::move(script_);
    script->onShutdown(*this);
}

void ScriptedGraph::reinitialiseScript() {
    // The order matters: the old script is shut down while the items it made still exist, then
    // those items are deleted, and the input pins are brought up to date before the new script
    // starts.
    shutdownScript();
    reset();
    if (inputNode_ != nullptr) {
        inputNode_->locked = false;
        syncInputPins();
        inputNode_->evaluate(false, true);
    }
    AttributeSet& set = attributes();
    const char* source = set.attribute(A_SCRIPT).getString();
    // An empty script is a valid state: the graph stays cleared and without a script.
    if (source == nullptr || *source == '\0') return;

    // A script read from a plain file finds its modules next to it; the list of required module files is
    // rebuilt while it runs.
    FileName moduleFolder;
    if (isPlainFileScript()) {
        moduleFolder = scriptFile_->name().file.getParent();
        for (AttributeId id : {A_REQUIRED_LUA_FILENAMES, A_REQUIRED_LUA_FILES_PACKAGE}) {
            Attribute& attribute = set.attribute(id);
            attribute.resetToDefault();
            attribute.setChanged(true);
            set.markDirty(true);
        }
    }
    std::unique_ptr<GraphScript> made = createGraphScript(source, moduleFolder, type() == GT_RENDER_JOB);
    if (made == nullptr) {
        logError("Lua script graph %s: this build has no scripting host to run its script", name().c_str());
        return;
    }
    // Kept before init, so that require inside the chunk reaches the graph's module files.
    script_ = std::move(made);
    if (!script_->init(*this)) {
        // A script whose init failed is dropped directly, so its shutdown callback does not run.
        script_.reset();
        return;
    }
    // Read after init(), because the script has to run before it can have set the flag.
    if (inputNode_ != nullptr) inputNode_->evaluateAllChanges = script_->getFlag("_evaluateAllChanges");
}

void ScriptedGraph::reset() {
    // Collected first and deleted afterwards, since deleting while walking items() would change
    // the container under the loop. The input node and the linkers survive, so connections from
    // outside the graph are kept.
    std::vector<NodeItem*> doomed;
    for (const auto& entry : items()) {
        NodeItem* item = entry.first;
        if (item == inputNode_) continue;
        if (item->isNode() && static_cast<Node*>(item)->isLinker()) continue;
        doomed.push_back(item);
    }
    for (NodeItem* item : doomed) {
        NodeItemOwner* owner = item->owner();
        if (owner != nullptr) owner->deleteItem(item, false);
    }
}

// Returns the choice without storing it; the caller has to set the file name attribute for the
// script to load.
FileName ScriptedGraph::chooseFile(const std::string& titleSuffix) {
    const std::string title = titleSuffix.empty() ? "Select script file" : "Select script file: " + titleSuffix;
    return browseForFile(title, "*.lua", true, A_LAST_SCRIPT_DIRECTORY, nodeaccess::fileNameAttribute(attributes(), A_FILENAME));
}

bool ScriptedGraph::isInspectable() const {
    const Node* preferences = AppServices::localPreferences();
    // Without a preferences node the graph counts as not inspectable.
    return preferences != nullptr && preferences->getAttributeValue<bool>(A_SCRIPT_DEVELOPER_MODE);
}

void ScriptedGraph::copyInternalState(const NodeItem& source) {
    if (const auto* scripted = dynamic_cast<const ScriptedGraph*>(&source)) inputPinInfos_ = scripted->inputPinInfos_;

    std::vector<Node*> inputNodes;
    findNodes(NT_SCRIPT_INPUT, inputNodes, false);
    // The constructor has already made one input node, so a successful copy of the source's node
    // brings the count to two.
    if (inputNodes.size() == 2) {
        // One is ours from construction, the other the copy of the source's input node: keep the copy.
        Node* own = inputNode_;
        Node* copied = inputNodes[0] == own ? inputNodes[1] : inputNodes[0];
        inputNode_ = dynamic_cast<ScriptedGraphInputNode*>(copied);
        // Calls the base class directly, because this class's own deleteItem() would refuse to
        // delete a protected input node.
        if (own != nullptr && own != copied) NodeGraph::deleteItem(own, false);
    } else {
        // Without exactly one copied input node, this graph's own node is kept, and the extra
        // input nodes and the input linkers are removed.
        for (Node* node : inputNodes)
            if (node != inputNode_) NodeGraph::deleteItem(node, false);
        std::vector<Node*> linkers = inputLinkers();
        for (Node* linker : linkers) NodeGraph::deleteItem(linker, false);
    }
    // The copy loads and initialises a script of its own (a copy of an older scene version once its root graph
    // has converted and evaluates it).
    AttributeSet& set = attributes();
    // The value 2 requests a full initialisation, so the copy does not depend on the script text
    // being flagged as changed.
    setIntChanged(set, set.attribute(A_EXECUTE), 2);
    if (version() == kEvaluationVersion) evaluate(false, true);
}

bool ScriptedGraph::isItemEditable(const NodeItem* item) const {
    return item != nullptr && item->isNode() && static_cast<const Node*>(item)->isLinker();
}

bool ScriptedGraph::isProtected(const NodeItem* item) const {
    if (item == nullptr) return false;
    if (item == inputNode_) return true;
    // The input node is protected at all times, its linkers only while it is locked; this gap is
    // what lets the script rearrange its inputs while it runs.
    if (inputNode_ == nullptr || !inputNode_->locked || !item->isNode()) return false;
    return static_cast<const Node*>(item)->isInputLinker();
}

void ScriptedGraph::deleteItem(NodeItem* item, bool notifyUpdate) {
    if (isProtected(item)) return;
    NodeGraph::deleteItem(item, notifyUpdate);
}

Node* ScriptedGraph::replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) {
    // Null tells the caller that the replacement was refused and the item is still in place.
    if (isProtected(item)) return nullptr;
    return NodeGraph::replaceByNode(item, type, notify, recordUndo, configurePins);
}

NodeGraph* ScriptedGraph::replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) {
    if (isProtected(item)) return nullptr;
    return NodeGraph::replaceByGraph(item, type, notify, recordUndo);
}

}  // namespace Veltra
