// The application settings graph's repair and protection, and the preference helpers.
#include "nodetypes/graphs/ApplicationSettingsGraph.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/RefArrays.h"
#include "services/AppServices.h"
#include "nodes/NullObjects.h"
#include "nodetypes/descriptions/GraphTypes.h"
#include "nodetypes/services/SettingsServices.h"

namespace Veltra {

namespace {

constexpr uint64_t kMaxRecentFiles = 15;
constexpr NodeType kFixedTypes[] = {NT_LOCAL_APP_PREFS, NT_SPLIT_PANE, NT_IMPORT_ALEMBIC_PREFS, NT_IMPORT_OBJ_PREFS,
                                    NT_IMPORT_VDB_PREFS};

Node* firstReported(const NodeGraph& graph, NodeType type, const char* message) {
    Node* node = graph.findFirstNode(type);
    if (node == nullptr) logErrorFmt("%s", message);
    return node;
}

RefPtr<ConstRefArray<int>> intArray(const std::vector<int>& values) {
    return RefPtr<ConstRefArray<int>>(new ConstRefArray<int>(values.data(), values.size()));
}

// Clears a preference slot that holds the node.
void clearSlot(Node* (*get)(), Node* (*set)(Node*), const NodeItem* node) {
    if (get() == node) set(nullptr);
}

}  // namespace

ApplicationSettingsGraph::ApplicationSettingsGraph() : RootNodeGraph(appSettingsGraphInfo(), nullptr) {
    onEvaluate();
}

ApplicationSettingsGraph::~ApplicationSettingsGraph() {
    for (const auto& [item, index] : items()) {
        clearSlot(AppServices::localPreferences, AppServices::setLocalPreferences, item);
        clearSlot(AppServices::objImportPreferences, AppServices::setObjImportPreferences, item);
        clearSlot(AppServices::alembicImportPreferences, AppServices::setAlembicImportPreferences, item);
        clearSlot(AppServices::vdbImportPreferences, AppServices::setVdbImportPreferences, item);
    }
}

bool ApplicationSettingsGraph::onEvaluate() {
    std::map<NodeType, Node*> nodeSlots;
    for (NodeType type : kFixedTypes) nodeSlots[type] = nullptr;
    std::map<NodeGraphType, NodeGraph*> graphSlots;
    bindUniqueItems(nodeSlots, graphSlots);
    for (auto& [type, node] : nodeSlots)
        if (node == nullptr) node = createNode(type, 0, "", false, true, {0, 0});
    orNull(nodeSlots[NT_SPLIT_PANE]).setName("Root Split Pane");
    updatePreferenceSlots();
    return true;
}

void ApplicationSettingsGraph::updatePreferenceSlots() {
    AppServices::setLocalPreferences(findFirstNode(NT_LOCAL_APP_PREFS));
    AppServices::setObjImportPreferences(findFirstNode(NT_IMPORT_OBJ_PREFS));
    AppServices::setAlembicImportPreferences(findFirstNode(NT_IMPORT_ALEMBIC_PREFS));
    AppServices::setVdbImportPreferences(findFirstNode(NT_IMPORT_VDB_PREFS));
}

bool ApplicationSettingsGraph::isProtected(const NodeItem* item) const {
    if (item == firstReported(*this, NT_LOCAL_APP_PREFS, "Could not find local preferences settings node!!!"))
        return true;
    return item == firstReported(*this, NT_SPLIT_PANE, "Could not find root split pane node!!!");
}

void ApplicationSettingsGraph::deleteItem(NodeItem* item, bool notifyUpdate) {
    if (item == nullptr || isProtected(item)) return;
    clearSlot(AppServices::objImportPreferences, AppServices::setObjImportPreferences, item);
    clearSlot(AppServices::alembicImportPreferences, AppServices::setAlembicImportPreferences, item);
    clearSlot(AppServices::vdbImportPreferences, AppServices::setVdbImportPreferences, item);
    NodeGraph::deleteItem(item, notifyUpdate);
}

Node* ApplicationSettingsGraph::replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo,
                                              bool configurePins) {
    if (item == nullptr || isProtected(item)) return nullptr;
    return NodeGraph::replaceByNode(item, type, notify, recordUndo, configurePins);
}

NodeGraph* ApplicationSettingsGraph::replaceByGraph(NodeItem* item, NodeGraphType type, bool notify,
                                                    bool recordUndo) {
    if (item == nullptr || isProtected(item)) return nullptr;
    return NodeGraph::replaceByGraph(item, type, notify, recordUndo);
}

Node* ApplicationSettingsGraph::localPreferencesNode() const {
    return firstReported(*this, NT_LOCAL_APP_PREFS, "Could not find local preferences settings node!!!");
}

AttributeId lastDirectoryAttribute(const NodeItem* item) {
    const NodeItem& target = orNull(item);
    if (target.isNode()) {
        const Node& node = static_cast<const Node&>(target);
        if (node.outputType() == PT_TEXTURE) return A_LAST_IMAGE_DIRECTORY;
        if (node.outputType() == PT_GEOMETRY)
            return node.type() == NT_GEO_VOLUME ? A_LAST_VOLUME_DIRECTORY : A_LAST_GEOMETRY_DIRECTORY;
        return A_LAST_PROJECT_DIRECTORY;
    }
    const NodeGraph& graph = static_cast<const NodeGraph&>(target);
    if (graph.type() == GT_GEOMETRYARCHIVE) return A_LAST_GEOMETRY_DIRECTORY;
    if (graph.type() == GT_SCRIPTED) return A_LAST_SCRIPT_DIRECTORY;
    return A_LAST_PROJECT_DIRECTORY;
}

void addRecentFile(Node& preferences, AttributeId id, const FileName& file) {
    if (!file.isAbsolute()) return;
    const std::string path = file.getFullString();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    std::vector<const char*> entries{path.c_str()};
    Attribute& attribute = preferences.attributes().attribute(id);
    const RefPtr<ConstRefArray<char const*>> old = attribute.getStringArray();
    if (old) {
        for (const char* entry : *old) {
            if (entries.size() >= kMaxRecentFiles) break;
            if (entry != nullptr && path != entry) entries.push_back(entry);
        }
    }
    attribute.setStringArray(
        RefPtr<ConstRefArray<char const*>>(new ConstRefArray<char const*>(entries.data(), entries.size())));
    preferences.attributes().markDirty(attribute.changed());
    preferences.evaluate(true, true);
}

void saveRenderDeviceConfig(Node& preferences) {
    RenderDeviceAccess* devices = SettingsServices::deviceAccess();
    const std::vector<int> none;
    AttributeSet& attributes = preferences.attributes();
    const auto store = [&attributes](AttributeId id, const std::vector<int>& values) {
        Attribute& attribute = attributes.attribute(id);
        attribute.setIntArray(intArray(values));
        attributes.markDirty(attribute.changed());
    };
    store(A_ACTIVE_RENDER_DEVICES_LIST, devices != nullptr ? devices->activeDeviceIndices() : none);
    store(A_RENDER_PRIORITY_LIST, devices != nullptr ? devices->priorityDeviceIndices() : none);
    store(A_TONEMAP_RENDER_DEVICES_LIST, devices != nullptr ? devices->tonemapDeviceIndices() : none);
}

bool showImportSettingsDialog(NodeItem* item) {
    NodeItem& target = orNull(item);
    AttributeSet values(target.attributes());
    ImportSettingsContext context;
    context.file = PackagedFileName(FileName(std::string(values.attribute(A_FILENAME).getString())),
                                    FileName(std::string(values.attribute(A_PACKAGE).getString())));
    // The archive's settings hold no OBJ options: the flag keeps any that a set may hold to the one choice.
    context.smoothGroupsOnly = true;
    const std::string fileName = context.file.file.getFileString();
    SettingsDialogRunner* runner = SettingsServices::dialogRunner();
    if (runner == nullptr) return false;
    if (runner->showSettingsDialog("Import settings for " + fileName, values, true, false, context) !=
        SettingsDialogRunner::kOk)
        return false;
    target.attributes().assignFrom(values);
    target.evaluate(true, true);
    return true;
}

}  // namespace Veltra
