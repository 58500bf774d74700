// The bodies of the graph editor commands: recentre (62) and rearrange (63, 64) the invoking editor, and the six
// switches of the project settings node (65-68, 112, 113), flipped without undo.
#include "workspace/CommandAccess.h"
#include "grapheditor/GraphEditorCommandBodies.h"
#include "app/CommandBodyTable.h"
#include "foundation/Log.h"
#include "grapheditor/NodeGraphEditor.h"
#include "nodes/Node.h"

namespace Veltra {

const std::initializer_list<int32_t> kGraphEditorCommandIds = {62, 63, 64, 65, 66, 67, 68, 112, 113};

namespace {

CommandBodyTable::Body onEditor(void (*action)(NodeGraphEditor&)) {
    return [action](CommandParameters& parameters) {
        auto* editor = paneOf<NodeGraphEditor>(parameters);
        if (editor == nullptr) {
            logErrorFmt("Graph editor is NULL!");
            return false;
        }
        action(*editor);
        return true;
    };
}

// A missing attribute is logged on the read and on the write, which is skipped.
CommandBodyTable::Body toggleProjectSettingsFlag(AttributeId id) {
    return [id](CommandParameters&) {
        writeProjectSetting(id, !projectSettingsNode().getAttributeValue<bool>(id));
        return true;
    };
}

}  // namespace

void installGraphEditorCommandBodies() {
    CommandBodyTable& table = CommandBodyTable::instance();
    table.install(62, onEditor([](NodeGraphEditor& editor) { editor.fitView(); }));
    table.install(63, onEditor([](NodeGraphEditor& editor) { editor.rearrangeAndFit(false); }));
    table.install(64, onEditor([](NodeGraphEditor& editor) { editor.rearrangeAndFit(true); }));
    table.install(65, toggleProjectSettingsFlag(A_RENDER_RENDERTARGET_NODES));
    table.install(66, toggleProjectSettingsFlag(A_RENDER_MESH_NODES));
    table.install(67, toggleProjectSettingsFlag(A_RENDER_MATERIAL_NODES));
    table.install(68, toggleProjectSettingsFlag(A_RENDER_TEXTURE_NODES));
    table.install(112, toggleProjectSettingsFlag(A_GRID_SNAP));
    table.install(113, toggleProjectSettingsFlag(A_GRID_DISPLAY));
}

}  // namespace Veltra
