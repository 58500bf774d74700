// The render job templates: a render job graph with one of the built-in render job scripts.
#include "nodetypes/graphs/RenderJobTemplates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "../nodes/NodeAccess.h"
#include "foundation/Log.h"
#include "nodes/ItemRegistry.h"
#include "nodes/NodeGraph.h"
#include "nodes/UndoHistory.h"
#include "nodetypes/services/ResourceRecords.h"

namespace Veltra {

namespace {

// Offers three ready-made render jobs that differ in the script record they load.
// registerRenderJobTemplates() ties each menu path to a creator, and the creators share
// createRenderJobGraph(), which reads the script, makes or replaces the graph, stores the script
// in it and evaluates it. Registration must have run before the registry can offer the templates.
constexpr int32_t kRenderJobIcon = 104;

// The record's text up to its first NUL byte.
std::string scriptOfRecord(uint32_t record) {
    const std::vector<uint8_t> bytes = ResourceRecords::binaryResource(record);
    // A record without a NUL byte is used whole, while one that starts with NUL gives an empty
    // script and counts as missing. The bytes 'a', 'b', 0, 'c' give "ab".
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), end);
}

NodeItem* createRenderJobGraph(uint32_t record, NodeItem* itemToReplace, NodeItemOwner* owner, bool notify,
                               const char* name, bool recordUndo, Vec2<float> position) {
    // Without its script the template would be an empty job that seems to work: nothing is made.
    const std::string script = scriptOfRecord(record);
    if (script.empty()) {
        logError("The render job script (resource record %u) is missing from the resource data file", record);
        return nullptr;
    }
    NodeGraph* graph = nullptr;
    // Replacing takes precedence over creating in the owner, and then name and position are not
    // used. With neither an item nor an owner the result is null.
    if (itemToReplace != nullptr)
        graph = itemToReplace->replaceByGraph(GT_RENDER_JOB, false, recordUndo);
    else if (owner != nullptr)
        graph = owner->createGraph(GT_RENDER_JOB, 0, name != nullptr ? name : "", recordUndo, position);
    if (graph == nullptr) return nullptr;
    // The change is recorded before the script is written, while the graph still holds the old
    // value that undo has to restore. This happens only while the history is in recording mode.
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr && history->recordingMode() == UNDO_MODE_RECORDING)
        history->recordAttributeChange(graph, A_SCRIPT);
    graph->setAttributeValue(A_SCRIPT, script);
    // Evaluated after the script is stored, so that this evaluation can pick up the new text and
    // initialise it.
    graph->evaluate(true, true);
    if (notify) nodeaccess::notifyUpdate();
    return graph;
}

}  // namespace

// This creator and the two below share one signature because the registry takes them as function
// pointers; they add nothing but the record to load.
NodeItem* createBatchRenderJobGraph(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify, const char* name,
                                    bool recordUndo, Vec2<float> position) {
    return createRenderJobGraph(kBatchRenderJobScriptRecord, itemToReplace, owner, notify, name, recordUndo, position);
}

NodeItem* createDaylightAnimRenderJobGraph(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify,
                                           const char* name, bool recordUndo, Vec2<float> position) {
    return createRenderJobGraph(kDaylightAnimRenderJobScriptRecord, itemToReplace, owner, notify, name, recordUndo,
                                position);
}

NodeItem* createTurntableAnimRenderJobGraph(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify,
                                            const char* name, bool recordUndo, Vec2<float> position) {
    return createRenderJobGraph(kTurntableAnimRenderJobScriptRecord, itemToReplace, owner, notify, name, recordUndo,
                                position);
}

// Each path must stay paired with the creator of the same job, since the registry gets no other
// hint of which script is meant.
void registerRenderJobTemplates() {
    ItemRegistry& registry = ItemRegistry::instance();
    registry.registerItemCreator("|Render job|Batch render job", PT_UNKNOWN, kRenderJobIcon, &createBatchRenderJobGraph);
    registry.registerItemCreator("|Render job|Daylight anim render job", PT_UNKNOWN, kRenderJobIcon,
                                 &createDaylightAnimRenderJobGraph);
    registry.registerItemCreator("|Render job|Turntable anim render job", PT_UNKNOWN, kRenderJobIcon,
                                 &createTurntableAnimRenderJobGraph);
}

}  // namespace Veltra
