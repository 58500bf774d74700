// The graph editor canvas's context menus (the empty canvas: create, import, paste; an item: the shared item
// entries, grouping, ungrouping, show elsewhere), the drops of dragged node types, and the drops and choices of
// files, which are imported 30 ms later through a FilesDropMessage.
#include <functional>
#include <vector>

#include "app/Clipboard.h"
#include "app/FileChoosers.h"
#include "app/ProjectActions.h"
#include "app/VeltraApp.h"
#include "grapheditor/FileDropTypes.h"
#include "grapheditor/FilesDropMessage.h"
#include "grapheditor/NodeGraphEditorPanel.h"
#include "grapheditor/NodeItemComponent.h"
#include "services/AppServices.h"
#include "nodes/IconSet.h"
#include "nodes/ItemRegistry.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "nodes/UndoHistory.h"
#include "widgets/MenuEntryMenu.h"
#include "viewport/RenderJobComponent.h"

namespace Veltra {

namespace {

// One int carries a canvas choice: 0 for a dismissed menu, fixed ids below 100, and creator
// indices from 100 up. Creator 7 is shown as 107, and performCanvasMenuChoice subtracts 100 again.
// A new fixed id must stay below kFirstCreateEntry, or it would be taken for a creator.
enum CanvasMenuId : int { kImportEntry = 1, kPasteEntry = 2, kFirstCreateEntry = 100 };
// These ids share one menu and one switch with the MENU_ ids, so they must differ from all of
// those, including the ones that only reach the switch's default case.
enum ItemMenuId : int { kGroupItemsEntry = 11, kUngroupEntry = 12 };

// Everything done inside the change becomes one transaction of the undo history. With no history
// the change still runs, but nothing is bracketed.
void inUndoStep(const std::function<void()>& change) {
    UndoHistory* history = AppServices::undoHistory();
    if (history != nullptr) history->beginTransaction();
    change();
    if (history != nullptr) history->endTransaction();
}

bool clipboardCanPaste() { return veltraApp.clipboard != nullptr && veltraApp.clipboard->canPaste(); }

// Takes a position in the panel's view and gives the graph position under it, so that new items
// land under the mouse at any zoom or pan.
Vec2<float> graphPoint(const NodeGraphEditorPanel& panel, juce::Point<float> view) {
    const juce::Point<float> point = panel.viewToGraph(view);
    return {point.x, point.y};
}

// The start folder of the import chooser: the last project folder when it is an absolute name.
FileName importStartFolder() {
    Node* preferences = AppServices::localPreferences();
    if (preferences == nullptr) return FileName();
    const char* text = preferences->attributes().attribute(A_LAST_PROJECT_DIRECTORY).getString();
    const FileName folder(text != nullptr ? text : "");
    if (!folder.isAbsolute()) {
        if (!folder.isEmpty()) (void)folder.toJuceFile();  // reports the relative name
        // An empty name stands for no start folder, here as well as when there are no preferences.
        return FileName();
    }
    return folder;
}

}  // namespace

// Fills the menu depth first, one submenu for each subcategory. The ids come from creatorIndex and
// not from the position in the menu, so a choice made at any depth can be decoded without walking
// the categories again.
void NodeGraphEditorPanel::addCreateNodeEntries(const CategoryNode& category, juce::PopupMenu& menu) {
    for (const auto& [name, sub] : category.subCategories) {
        juce::PopupMenu subMenu;
        addCreateNodeEntries(sub, subMenu);
        menu.addSubMenu(juce::String::fromUTF8(name.c_str()), subMenu, true);
    }
    for (const auto& [name, entry] : category.items) {
        juce::PopupMenu::Item item(juce::String::fromUTF8(name.c_str()));
        item.itemID = kFirstCreateEntry + static_cast<int>(entry.creatorIndex);
        if (const juce::Image* icon = iconImage(entry.iconId); icon != nullptr && icon->isValid())
            item.image = std::make_unique<juce::DrawableImage>(*icon);
        menu.addItem(std::move(item));
    }
}

void NodeGraphEditorPanel::showCanvasMenu(const juce::MouseEvent& event) {
    juce::PopupMenu menu;
    addCreateNodeEntries(ItemRegistry::instance().rootCategory(), menu);
    menu.addSeparator();
    menu.addItem(kImportEntry, juce::String::fromUTF8("Import\u2026"));
    menu.addSeparator();
    menu.addItem(kPasteEntry, "Paste", clipboardCanPaste());
    const juce::Point<int> clicked = event.getPosition();
    // showMenu waits until the menu closes and handles other events meanwhile, which may delete
    // the panel. The safe pointer then becomes null and no member is touched.
    juce::Component::SafePointer<NodeGraphEditorPanel> alive(this);
    const int chosen = menu.showMenu(juce::PopupMenu::Options().withMousePosition());
    if (alive != nullptr) performCanvasMenuChoice(chosen, clicked);
}

// Runs after the menu has closed, so the graph is tested here and not when the menu opens. A
// dismissed menu gives 0, which matches no branch.
void NodeGraphEditorPanel::performCanvasMenuChoice(int chosen, juce::Point<int> clicked) {
    if (graph == nullptr) return;
    const Vec2<float> point = graphPoint(*this, clicked.toFloat());
    juce::Component::SafePointer<NodeGraphEditorPanel> alive(this);
    // The open-ended range of creators is tested first; the two fixed ids follow.
    if (chosen >= kFirstCreateEntry) {
        inUndoStep([&] {
            ItemRegistry::instance().createItem(static_cast<uint32_t>(chosen - kFirstCreateEntry), true,
                                                graph->asOwner(), "", true, point);
        });
    } else if (chosen == kPasteEntry) {
        pasteClipboardItems(graph, point);
    } else if (chosen == kImportEntry) {
        VeltraFileChooser* chooser = installedVeltraFileChooser();
        if (chooser == nullptr) return;
        VeltraFileChooserRequest request;
        request.title = "Import assets";
        request.start = importStartFolder();
        request.wildcards = importAssetsWildcards().toStdString();
        request.mode = VeltraFileChooserRequest::OPEN;
        request.multiple = true;
        const std::vector<FileName> files = chooser->showFiles(request);
        // An empty list means there is nothing to import. The panel is tested again because it may
        // have gone while the chooser was open, and the post below uses it.
        if (files.empty() || alive == nullptr) return;
        juce::Array<juce::File> chosenFiles;
        for (const FileName& file : files) chosenFiles.add(juce::File(file.getFullString()));
        // Posts the click in view coordinates, as filesDropped does with its drop position, so
        // chosen and dropped files take the same path from here.
        FilesDropMessage::post(*this, chosenFiles, clicked);
    }
}

void NodeGraphEditorPanel::showItemMenu(NodeItemComponent& component, const juce::MouseEvent& event) {
    if (!event.mods.isPopupMenu()) return;
    NodeItem* item = component.getItem();
    if (item == nullptr) return;
    // The point is converted before the menu opens, so a later change of zoom or pan doesn't move
    // the place where Paste puts its items.
    const Vec2<float> point = graphPoint(*this, event.position);
    juce::Component::SafePointer<NodeGraphEditorPanel> alive(this);
    const int chosen = popupMenuOf(itemMenuEntries(item)).showMenu(juce::PopupMenu::Options().withMousePosition());
    if (alive != nullptr) performItemMenuChoice(chosen, item, point);
}

std::vector<MenuEntry> NodeGraphEditorPanel::itemMenuEntries(NodeItem* item) {
    std::vector<MenuEntry> entries;
    addNodeItemMenuItems(entries, item);
    entries.push_back({});
    entries.push_back({kGroupItemsEntry, "Group items", true});
    // isGraph must come first, since asGraph is meant for graphs only. performItemMenuChoice
    // relies on this test: it calls asGraph for Ungroup without asking again.
    if (item->isGraph() && item->asGraph().isInspectable() && item->asGraph().type() != GT_SCRIPTED)
        entries.push_back({kUngroupEntry, "Ungroup", true});
    entries.push_back({});
    entries.push_back({MENU_SHOW_IN_OUTLINER, "Show in Outliner", true});
    entries.push_back({MENU_SHOW_IN_LUA_API_BROWSER, "Show in Lua API browser", true});
    return entries;
}

void NodeGraphEditorPanel::performItemMenuChoice(int chosen, NodeItem* item, Vec2<float> point) {
    if (item == nullptr) return;
    // The press selected the item when it was not selected: cut, copy and delete act on the selection.
    switch (chosen) {
    case MENU_CUT:
        // The copy has to come first: once the selection is deleted there is nothing left to copy.
        copySelectedItems();
        deleteSelectedItems();
        return;
    case MENU_COPY:
        copySelectedItems();
        return;
    case MENU_PASTE:
        pasteClipboardItems(graph, point);
        return;
    case MENU_DELETE:
        deleteSelectedItems();
        return;
    case MENU_SHOW_IN_OUTLINER:
        showInOutliner(item, nullptr);
        return;
    case MENU_SHOW_IN_LUA_API_BROWSER:
        showInLuaApiBrowser(item);
        return;
    case kGroupItemsEntry:
        groupSelectedItems(graph);
        return;
    case kUngroupEntry:
        ungroupGraph(&item->asGraph());
        return;
    case MENU_START_RENDER_JOB:
        // Uses the item as a graph without a test, so this entry must be offered for graphs only.
        RenderJobComponent::showWindow(&item->asGraph());
        return;
    // 0 is a menu closed without a choice. It needs its own case, or it would reach
    // handleNodeItemMenuResult as if it were an entry.
    case 0:
    case MENU_SAVE:
        return;
    default:
        // Render, and render one of a graph's outputs.
        handleNodeItemMenuResult(chosen, item, nullptr);
        return;
    }
}

bool NodeGraphEditorPanel::isInterestedInDragSource(const SourceDetails& details) {
    return NodeDragSource::isNodeDragDescription(details.description.toString().toStdString());
}

void NodeGraphEditorPanel::itemDropped(const SourceDetails& details) {
    if (!isInterestedInDragSource(details) || graph == nullptr) return;
    // The drag's description only tells that a node type is being dragged. What gets dropped comes
    // from the current source, which can be null, and then the drop does nothing.
    NodeDragSource* source = NodeDragSource::current();
    if (source == nullptr) return;
    const Vec2<float> point = graphPoint(*this, details.localPosition.toFloat());
    inUndoStep([&] { source->dropOnGraph(graph, point); });
}

bool NodeGraphEditorPanel::isInterestedInFileDrag(const juce::StringArray& files) { return hasImportableFile(files); }

void NodeGraphEditorPanel::filesDropped(const juce::StringArray& files, int x, int y) {
    // The list is passed on unfiltered, with the position still in view coordinates.
    FilesDropMessage::post(*this, files, {x, y});
}

}  // namespace Veltra
