// The edit operations that the Edit commands and the editing panes share: copy and paste through the
// clipboard, deleting, grouping and ungrouping the selection, undo and redo with their status message, the
// show-in operations, the context-menu entries of items and pins with the routine that performs a chosen
// entry, and the node drag source that turns a dragged description into an item. Each change of the scene
// is one undo step.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "foundation/VectorTypes.h"

namespace Veltra {

class NodeGraph;
class NodeItem;
class NodeItemOwner;
class NodePin;

// Context-menu entry ids.
enum ProjectMenuId : int {
    MENU_RENDER = 1,
    MENU_SAVE = 2,
    MENU_CUT = 3,
    MENU_COPY = 4,
    MENU_PASTE = 5,
    MENU_DELETE = 6,
    MENU_CREATE_NODE = 7,
    MENU_SHOW_IN_OUTLINER = 8,
    MENU_SHOW_IN_LUA_API_BROWSER = 9,
    MENU_SHOW_IN_GRAPH_EDITOR = 10,
    MENU_START_RENDER_JOB = 13,
    MENU_RENDER_ITEM_FIRST = 100,
    MENU_RENDER_ITEM_LAST = 109,
};

// One entry of a popup menu as plain data; a separator has id 0.
struct MenuEntry {
    int id = 0;
    std::string label;
    bool enabled = true;
    bool isSeparator() const { return id == 0; }
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

int copySelectedItems();
// Without a graph the paste target comes from the installed finder (app/PasteTarget.h): the graph editor's canvas
// under the mouse or the active one; a headless run has none.
void pasteFromClipboard();
// A position whose x is not a number counts as none.
void pasteClipboardItems(NodeGraph* graph, std::optional<Vec2<float>> position);
void deleteSelectedItems();
void groupSelectedItems(NodeGraph* graph);
void ungroupGraph(NodeGraph* graph);
bool undoOrRedo(bool redo);
void reportNullHandleDestroy();

// Each does nothing while the pane it needs is not open.
void showInOutliner(NodeItem* item, NodePin* pin);
void showInGraphEditor(NodeItem* item, NodePin* pin);
// The user interface installs what the two above do (null: nothing); each returns the handler before.
using ShowItemHandler = void (*)(NodeItem* item, NodePin* pin);
ShowItemHandler setShowInOutlinerHandler(ShowItemHandler handler);
ShowItemHandler setShowInGraphEditorHandler(ShowItemHandler handler);
// Opens the Lua API browser at the page of the item's node or graph type; the user interface installs what it
// does (null: nothing) and gets the handler before back.
void showInLuaApiBrowser(NodeItem* item);
using ShowInApiBrowserHandler = void (*)(NodeItem* item);
ShowInApiBrowserHandler setShowInLuaApiBrowserHandler(ShowInApiBrowserHandler handler);

void addNodeItemMenuItems(std::vector<MenuEntry>& menu, NodeItem* item);
void addNodePinMenuItems(std::vector<MenuEntry>& menu, NodePin* pin);
// False for an id it does not know.
bool handleNodeItemMenuResult(int id, NodeItem* item, NodePin* pin);

class NodeDragSource {
public:
    static constexpr const char* kNodeDescription = "Node";
    static constexpr const char* kGraphDescription = "NodeGraph";

    virtual bool isEnabled() const { return true; }
    virtual NodeItem* dropOnGraph(NodeGraph* graph, Vec2<float> position);
    // Creates the dragged item in the owner; the base creates nothing.
    virtual NodeItem* createItem(NodeItemOwner* owner, Vec2<float> position);

    static NodeDragSource* current();
    // Headless there is no toolkit drag; the source only becomes the current one (null ends a drag).
    static void setCurrent(NodeDragSource* source);
    static bool isNodeDragDescription(const std::string& description);
    static NodeItem* dropItem(NodeDragSource* source, NodeItemOwner* owner, NodeItem* replaced, NodePin* pin,
                              Vec2<float> position);

protected:
    ~NodeDragSource() = default;
};

}  // namespace Veltra
