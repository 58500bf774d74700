// The application's built-in commands: one descriptor per command (id, name, description, category, menu label,
// default key, icons), registered in the module registry before main, and one command class per descriptor that
// runs the body installed for its id. The three choice groups run nothing: their toolbar shows them as combo
// boxes of their member commands.
#include "app/CommandTable.h"

#include <utility>

#include "app/CommandBodyTable.h"
#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

// A command without a body in this build does nothing and says so: reporting success would, for one, take an
// unsaved Save for done.
bool runInstalledBody(const VeltraCommand& command, CommandParameters& parameters) {
    // The id in the command's own info is the only link between a command and its body; the class
    // takes no part in the lookup. The Quit command, for example, carries id 10 and runs whatever
    // body is installed under 10.
    const VeltraModuleInfo& info = command.moduleInfo();
    // The lookup happens on each run, so a body may be installed at any time before the command is
    // first used. The body's own result is handed back unchanged, and the parameters reach it
    // unread.
    if (const CommandBodyTable::Body* body = CommandBodyTable::instance().find(info.id)) return (*body)(parameters);
    logError("Command '%s' is not available in this build.", info.name.c_str());
    return false;
}

// Gives each command class a plain function that can serve as its factory. A row passes
// makeCommand<X> without calling it, so filling the table creates no command. Whoever calls the
// factory receives a new object through the base pointer and has to take ownership of it.
template <typename Command>
VeltraModule* makeCommand(const VeltraModuleInfo& info) {
    return new Command(info);
}

}  // namespace

// The command classes: each runs its body; a choice group's runs nothing and reports false.
#define VELTRA_COMMAND_CLASS(Name)                                                                     \
    class Name final : public VeltraCommand {                                                          \
    public:                                                                                            \
        using VeltraCommand::VeltraCommand;                                                            \
        bool execute(CommandParameters& parameters) override { return runInstalledBody(*this, parameters); } \
    };
// A group has no body to look up, so it returns false without the log line that runInstalledBody
// writes for a missing body. The inherited constructors matter in both macros: they let
// makeCommand build any of these classes from just its info.
#define VELTRA_CHOICE_GROUP_CLASS(Name)                                  \
    class Name final : public VeltraCommand {                            \
    public:                                                              \
        using VeltraCommand::VeltraCommand;                              \
        bool execute(CommandParameters&) override { return false; }      \
    };

// A class has to be defined here before its row below can name it in makeCommand. Adding a command
// therefore takes three steps that must agree: a class line here, a row with an id not yet in use,
// and a body installed under that same id. Without the body the command still appears in the
// registry, but running it logs an error and returns false. The classes add no data members, so
// any state that a toggle needs lives outside them.
VELTRA_COMMAND_CLASS(ApplicationQuitCommand)
VELTRA_COMMAND_CLASS(ApplicationShowPreferencesCommand)
VELTRA_COMMAND_CLASS(EditCutNodesCommand)
VELTRA_COMMAND_CLASS(EditCopyNodesCommand)
VELTRA_COMMAND_CLASS(EditPasteNodesCommand)
VELTRA_COMMAND_CLASS(EditDeleteNodesCommand)
VELTRA_COMMAND_CLASS(EditUndoCommand)
VELTRA_COMMAND_CLASS(EditRedoCommand)
VELTRA_COMMAND_CLASS(GraphEditorRecenterViewCommand)
VELTRA_COMMAND_CLASS(GraphEditorRearrangeGraphCommand)
VELTRA_COMMAND_CLASS(GraphEditorRearrangeRecursiveGraphCommand)
VELTRA_COMMAND_CLASS(GraphEditorToggleRenderRenderTargetCommand)
VELTRA_COMMAND_CLASS(GraphEditorToggleRenderGeometryCommand)
VELTRA_COMMAND_CLASS(GraphEditorToggleRenderMaterialsCommand)
VELTRA_COMMAND_CLASS(GraphEditorToggleRenderTextureNodesCommand)
VELTRA_COMMAND_CLASS(GraphEditorToggleSnapItemsGridCommand)
VELTRA_COMMAND_CLASS(GraphEditorToggleGridDisplayCommand)
VELTRA_COMMAND_CLASS(HelpShowManualCommand)
VELTRA_COMMAND_CLASS(HelpShowAboutCommand)
VELTRA_COMMAND_CLASS(HelpShowLicenseTextCommand)
VELTRA_COMMAND_CLASS(WorkPaneCreateLogView)
VELTRA_COMMAND_CLASS(NodeStackCollapseAllCommand)
VELTRA_COMMAND_CLASS(NodeStackUncollapseAllCommand)
VELTRA_COMMAND_CLASS(NodeStackInspectRenderTargetNode)
VELTRA_COMMAND_CLASS(NodeStackInspectAnimationSettingsNode)
VELTRA_COMMAND_CLASS(NodeStackInspectCameraNode)
VELTRA_COMMAND_CLASS(NodeStackInspectFilmSettingsNode)
VELTRA_COMMAND_CLASS(NodeStackInspectEnvironmentNode)
VELTRA_COMMAND_CLASS(NodeStackInspectVisibleEnvironmentNode)
VELTRA_COMMAND_CLASS(NodeStackInspectImagerNode)
VELTRA_COMMAND_CLASS(NodeStackInspectPostProcessingNode)
VELTRA_COMMAND_CLASS(NodeStackInspectKernelNode)
VELTRA_COMMAND_CLASS(NodeStackInspectGeometryNode)
VELTRA_COMMAND_CLASS(NodeStackInspectRenderPassesNode)
VELTRA_COMMAND_CLASS(NodeStackInspectRenderLayersNode)
VELTRA_COMMAND_CLASS(OutlinerCollapseAllCommand)
VELTRA_COMMAND_CLASS(OutlinerUncollapseAllCommand)
VELTRA_COMMAND_CLASS(ProjectNewCommand)
VELTRA_COMMAND_CLASS(ProjectOpenCommand)
VELTRA_COMMAND_CLASS(ProjectSaveCommand)
VELTRA_COMMAND_CLASS(ProjectSaveAsCommand)
VELTRA_COMMAND_CLASS(ProjectSaveAsPackageCommand)
VELTRA_COMMAND_CLASS(ProjectUnpackPackageCommand)
VELTRA_COMMAND_CLASS(ProjectSaveAsTemplateCommand)
VELTRA_COMMAND_CLASS(RenderSaveState)
VELTRA_COMMAND_CLASS(RenderLoadState)
VELTRA_COMMAND_CLASS(ViewportCommandToggleMaterialPick)
VELTRA_COMMAND_CLASS(ViewportCommandToggleObjectPick)
VELTRA_COMMAND_CLASS(ViewportCommandToggleTargetPick)
VELTRA_COMMAND_CLASS(ViewportCommandToggleFocusPick)
VELTRA_COMMAND_CLASS(ViewportCommandToggleWhiteBalancePick)
VELTRA_COMMAND_CLASS(ViewportCommandToggleRenderRegionLasso)
VELTRA_COMMAND_CLASS(ViewportCommandRecenterImage)
VELTRA_COMMAND_CLASS(ViewportCommandFitRenderResolution)
VELTRA_COMMAND_CLASS(RenderViewportLockControls)
VELTRA_COMMAND_CLASS(RenderStopCommand)
VELTRA_COMMAND_CLASS(RenderRestartCommand)
VELTRA_COMMAND_CLASS(RenderPauseCommand)
VELTRA_COMMAND_CLASS(RenderContinueCommand)
VELTRA_COMMAND_CLASS(RenderCopyCommand)
VELTRA_COMMAND_CLASS(RenderSaveToDiskCommand)
VELTRA_COMMAND_CLASS(RenderExportRenderPassesCommand)
VELTRA_COMMAND_CLASS(RenderChangeBackgroundCommand)
VELTRA_COMMAND_CLASS(RenderResetCameraCommand)
VELTRA_COMMAND_CLASS(RenderPresetCameraCommand)
VELTRA_CHOICE_GROUP_CLASS(RenderSubsampleModeGroup)
VELTRA_COMMAND_CLASS(RenderSubsampleModeNoneCommand)
VELTRA_COMMAND_CLASS(RenderSubsampleMode2x2Command)
VELTRA_COMMAND_CLASS(RenderSubsampleMode4x4Command)
VELTRA_CHOICE_GROUP_CLASS(RenderClayModeGroup)
VELTRA_COMMAND_CLASS(RenderClayModeNoneCommand)
VELTRA_COMMAND_CLASS(RenderClayModeGreyCommand)
VELTRA_COMMAND_CLASS(RenderClayModeColorCommand)
VELTRA_CHOICE_GROUP_CLASS(RenderPriorityHighGroup)
VELTRA_COMMAND_CLASS(RenderPriorityHighCommand)
VELTRA_COMMAND_CLASS(RenderPriorityMediumCommand)
VELTRA_COMMAND_CLASS(RenderPriorityLowCommand)
VELTRA_COMMAND_CLASS(ResetWorkspaceCommand)
VELTRA_COMMAND_CLASS(SaveWorkspaceLayoutCommand)
VELTRA_COMMAND_CLASS(SaveAsDefaultWorkspaceLayoutCommand)
VELTRA_COMMAND_CLASS(LoadWorkspaceLayoutCommand)
VELTRA_COMMAND_CLASS(RescanWorkspaceLayoutFolder)
VELTRA_COMMAND_CLASS(ViewportCommandToggleFilmRegionLasso)
VELTRA_COMMAND_CLASS(ScriptOpenEditorCommand)
VELTRA_COMMAND_CLASS(ScriptReloadUserScriptsCommand)
VELTRA_COMMAND_CLASS(ScriptOpenApiDocumentationCommand)
VELTRA_COMMAND_CLASS(ScriptRunLast)
VELTRA_COMMAND_CLASS(ScriptRunFromListCommand)
VELTRA_COMMAND_CLASS(LogClearCommand)
VELTRA_COMMAND_CLASS(LogCopyCommand)
VELTRA_COMMAND_CLASS(LogSaveCommand)
VELTRA_COMMAND_CLASS(WorkPaneCustomizeCommand)
VELTRA_COMMAND_CLASS(WorkPaneMaximizeCommand)
VELTRA_COMMAND_CLASS(WorkPaneSelectionNodeGraphEditorCommand)
VELTRA_COMMAND_CLASS(WorkPaneSelectionNodeInspectorCommand)
VELTRA_COMMAND_CLASS(WorkPaneSelectionOutlinerCommand)
VELTRA_COMMAND_CLASS(WorkPaneSelectionRenderViewportCommand)
#undef VELTRA_COMMAND_CLASS
#undef VELTRA_CHOICE_GROUP_CLASS

namespace {

// A row: the key and modifiers as the table gives them (see KeyPress::fromTableKey), stored as key presses here.
struct CommandRow : VeltraCommandInfo {
    // The key arrives as a KeyPress that is already converted, and the base stores its key code,
    // which need not be the number written in the row. A key that isn't valid is stored as -1, the
    // mark for "no default key", while its modifiers are passed on as they are.
    CommandRow(int32_t id, ModuleFactory factory, const char* name, const char* description, const char* category,
               const char* menuLabel, KeyPress key, int32_t normalIconId, int32_t toggledIconId)
        : VeltraCommandInfo(id, std::move(factory), name, description, category, menuLabel,
                            key.isValid() ? key.keyCode() : -1, key.modifiers(), normalIconId, toggledIconId) {}
};

// Keeps the rows short and makes sure that their numbers go through the table conversion. Building
// a KeyPress from them directly would skip it.
KeyPress tableKey(int keyCode, int modifiers) { return KeyPress::fromTableKey(keyCode, modifiers); }


// Application
CommandRow kApplicationQuitCommandRow(10, makeCommand<ApplicationQuitCommand>, "Quit",
    "Quit VeltraRender.",
    "Application", "Quit", tableKey(113, 8), 26, 26);
// Ids don't follow the order of the rows: this is 8, right after 10. The rows are built from top
// to bottom, but a command is found by its id, so moving a row is harmless to lookups while
// changing its id cuts it off from its body.
CommandRow kApplicationShowPreferencesCommandRow(8, makeCommand<ApplicationShowPreferencesCommand>, "Show preferences",
    "Opens the preferences of VeltraRender.",
    "Application", "Preferences…", tableKey(44, 8), 6, 6);

// Edit
CommandRow kEditCutNodesCommandRow(12, makeCommand<EditCutNodesCommand>, "Cut nodes",
    "Moves the selected nodes to the clipboard.",
    "Edit", "Cut", tableKey(120, 8), 7, 7);
// The texts of a row serve different readers. The name, here "Copy nodes", appears in the log when
// no body is installed; the description becomes the tooltip; the category and the short label
// "Copy" are the menu texts. A change to one of them doesn't carry over to the others.
CommandRow kEditCopyNodesCommandRow(13, makeCommand<EditCopyNodesCommand>, "Copy nodes",
    "Copies the selected nodes to the clipboard.",
    "Edit", "Copy", tableKey(99, 8), 8, 8);
CommandRow kEditPasteNodesCommandRow(14, makeCommand<EditPasteNodesCommand>, "Paste nodes",
    "Pastes the nodes of the clipboard into the current graph.",
    "Edit", "Paste", tableKey(118, 8), 9, 9);
// This key is given with modifiers 0, unlike the other keys of the Edit section, which pass 8. The
// code is far larger than theirs but takes the same way through tableKey.
CommandRow kEditDeleteNodesCommandRow(15, makeCommand<EditDeleteNodesCommand>, "Delete nodes",
    "Deletes the selected nodes from the project.",
    "Edit", "Delete", tableKey(63272, 0), 26, 26);
CommandRow kEditUndoCommandRow(16, makeCommand<EditUndoCommand>, "Undo",
    "Undoes the last change.",
    "Edit", "Undo", tableKey(122, 8), 10, 10);
// Undo and Redo differ only in the key code, 122 and 121, with the same modifiers. No two rows of
// the table share both key code and modifiers, and a new shortcut has to keep it so, or one key
// would stand for two commands.
CommandRow kEditRedoCommandRow(17, makeCommand<EditRedoCommand>, "Redo",
    "Redoes the last undone change.",
    "Edit", "Redo", tableKey(121, 8), 11, 11);

// Graph editor
CommandRow kGraphEditorRecenterViewCommandRow(62, makeCommand<GraphEditorRecenterViewCommand>, "Recenter view",
    "Centers the nodes in the graph editor.",
    "Graph editor", "Recenter view", tableKey(-1, 0), 123, 123);
// A key code of -1 marks a command without a default key. Such a row adds nothing to
// defaultCommandShortcuts, and its tooltip ends with the description.
CommandRow kGraphEditorRearrangeGraphCommandRow(63, makeCommand<GraphEditorRearrangeGraphCommand>, "Rearrange graph",
    "Rearranges the items in this graph to make it look tidier.",
    "Graph editor", "Rearrange graph", tableKey(-1, 0), 119, 119);
CommandRow kGraphEditorRearrangeRecursiveGraphCommandRow(64, makeCommand<GraphEditorRearrangeRecursiveGraphCommand>, "Rearrange recursively",
    "Rearranges the items in this graph and all the sub-graphs.",
    "Graph editor", "Rearrange recursively", tableKey(-1, 0), 118, 118);
// This and the next three rows are separate switches, one per kind of node, with ids 65 to 68.
// Each needs its own body, since the body is told nothing by the class about which kind it is for.
CommandRow kGraphEditorToggleRenderRenderTargetCommandRow(65, makeCommand<GraphEditorToggleRenderRenderTargetCommand>, "Render render target",
    "Toggles rendering of render target nodes when selected in the graph editor.",
    "Graph editor", "Render render target", tableKey(-1, 0), 116, 116);
CommandRow kGraphEditorToggleRenderGeometryCommandRow(66, makeCommand<GraphEditorToggleRenderGeometryCommand>, "Render geometry",
    "Toggles rendering of geometry nodes when selected in the graph editor.",
    "Graph editor", "Render geometry", tableKey(-1, 0), 114, 114);
CommandRow kGraphEditorToggleRenderMaterialsCommandRow(67, makeCommand<GraphEditorToggleRenderMaterialsCommand>, "Render materials",
    "Toggles rendering of material nodes when selected in the graph editor.",
    "Graph editor", "Render materials", tableKey(-1, 0), 115, 115);
CommandRow kGraphEditorToggleRenderTextureNodesCommandRow(68, makeCommand<GraphEditorToggleRenderTextureNodesCommand>, "Render textures",
    "Toggles rendering of texture nodes when selected in the graph editor.",
    "Graph editor", "Render textures", tableKey(-1, 0), 117, 117);
// The section goes from id 68 to 112 here, because rows are grouped by category and not by number.
// Look through the whole table, not just the neighbouring rows, before taking an id for a new
// command.
CommandRow kGraphEditorToggleSnapItemsGridCommandRow(112, makeCommand<GraphEditorToggleSnapItemsGridCommand>, "Snap grid",
    "Toggles snapping of items to the grid in the graph editor.",
    "Graph editor", "Snap grid", tableKey(-1, 0), 120, 120);
CommandRow kGraphEditorToggleGridDisplayCommandRow(113, makeCommand<GraphEditorToggleGridDisplayCommand>, "Show grid",
    "Toggles displaying of the grid in the node graph editor",
    "Graph editor", "Show grid", tableKey(-1, 0), 153, 153);

// Help
CommandRow kHelpShowManualCommandRow(26, makeCommand<HelpShowManualCommand>, "Open online manual",
    "Opens the VeltraRender manual in the web browser.",
    "Help", "Open online manual…", tableKey(-1, 0), 13, 13);
// Name and label have little in common here. If the body is missing, the log says "Command 'Flash
// the splash screen' is not available in this build.", though the user chose "About VeltraRender…"
// in the menu. Search by id 28 to connect the two.
CommandRow kHelpShowAboutCommandRow(28, makeCommand<HelpShowAboutCommand>, "Flash the splash screen",
    "Shows VeltraRender version information.",
    "Help", "About VeltraRender…", tableKey(-1, 0), 26, 26);
CommandRow kHelpShowLicenseTextCommandRow(29, makeCommand<HelpShowLicenseTextCommand>, "Show the license",
    "Shows the license texts of VeltraRender and the libraries it uses.",
    "Help", "Show license text…", tableKey(-1, 0), 14, 14);
// The category text decides where a command belongs, not its class name: this one is listed under
// Help, although its class is named like those of the work pane section.
CommandRow kWorkPaneCreateLogViewRow(27, makeCommand<WorkPaneCreateLogView>, "Create log window",
    "Opens a window that shows the VeltraRender log.",
    "Help", "Create log window", tableKey(-1, 0), 15, 15);

// Node stack
CommandRow kNodeStackCollapseAllCommandRow(59, makeCommand<NodeStackCollapseAllCommand>, "Collapse all",
    "Collapses every row of the node inspector.",
    "Node stack", "Collapse all", tableKey(-1, 0), 16, 16);
// The same name, label and icon are used again for the outliner's command with id 61, so neither
// name nor label identifies a command. The partner of this row, "Collapse all", has id 59 and not
// a neighbouring number.
CommandRow kNodeStackUncollapseAllCommandRow(48, makeCommand<NodeStackUncollapseAllCommand>, "Uncollapse all",
    "Expands every row of the node inspector.",
    "Node stack", "Uncollapse all", tableKey(-1, 0), 17, 17);
// The twelve inspect commands use ids 49 to 58 plus 103 and 104. Nothing in a row says in code
// which node is meant; the description is only text for the user. The body installed under the id
// has to make that choice, so exchanging two ids would make the buttons open each other's nodes.
CommandRow kNodeStackInspectRenderTargetNodeRow(49, makeCommand<NodeStackInspectRenderTargetNode>, "Inspect render target node.",
    "Selects the render target node and shows it in the node inspector.",
    "Node stack", "Inspect render target node.", tableKey(-1, 0), 27, 27);
CommandRow kNodeStackInspectAnimationSettingsNodeRow(104, makeCommand<NodeStackInspectAnimationSettingsNode>, "Inspect animation settings node.",
    "Selects the animation settings node and shows it in the node inspector.",
    "Node stack", "Inspect animation settings node.", tableKey(-1, 0), 0, 0);
CommandRow kNodeStackInspectCameraNodeRow(50, makeCommand<NodeStackInspectCameraNode>, "Inspect camera node.",
    "Selects the camera node and shows it in the node inspector.",
    "Node stack", "Inspect camera node.", tableKey(-1, 0), 28, 28);
CommandRow kNodeStackInspectFilmSettingsNodeRow(51, makeCommand<NodeStackInspectFilmSettingsNode>, "Inspect film settings.",
    "Selects the film settings node and shows it in the node inspector.",
    "Node stack", "Inspect film settings.", tableKey(-1, 0), 29, 29);
CommandRow kNodeStackInspectEnvironmentNodeRow(52, makeCommand<NodeStackInspectEnvironmentNode>, "Inspect environment node.",
    "Selects the environment node and shows it in the node inspector.",
    "Node stack", "Inspect environment node.", tableKey(-1, 0), 30, 30);
CommandRow kNodeStackInspectVisibleEnvironmentNodeRow(103, makeCommand<NodeStackInspectVisibleEnvironmentNode>, "Inspect visible environment node.",
    "Selects the visible environment node and shows it in the node inspector.",
    "Node stack", "Inspect visible environment node.", tableKey(-1, 0), 31, 31);
CommandRow kNodeStackInspectImagerNodeRow(53, makeCommand<NodeStackInspectImagerNode>, "Inspect imager node.",
    "Selects the imager node and shows it in the node inspector.",
    "Node stack", "Inspect imager node.", tableKey(-1, 0), 32, 32);
CommandRow kNodeStackInspectPostProcessingNodeRow(54, makeCommand<NodeStackInspectPostProcessingNode>, "Inspect post-processing node.",
    "Selects the post-processing node and shows it in the node inspector.",
    "Node stack", "Inspect post-processing node.", tableKey(-1, 0), 33, 33);
CommandRow kNodeStackInspectKernelNodeRow(56, makeCommand<NodeStackInspectKernelNode>, "Inspect kernel node.",
    "Selects the kernel node and shows it in the node inspector.",
    "Node stack", "Inspect kernel node.", tableKey(-1, 0), 34, 34);
// Geometry is 55 and the kernel row above it is 56, against the order of the rows. Don't derive
// these ids by counting through the section.
CommandRow kNodeStackInspectGeometryNodeRow(55, makeCommand<NodeStackInspectGeometryNode>, "Inspect geometry node.",
    "Selects the geometry node and shows it in the node inspector.",
    "Node stack", "Inspect geometry node.", tableKey(-1, 0), 35, 35);
CommandRow kNodeStackInspectRenderPassesNodeRow(57, makeCommand<NodeStackInspectRenderPassesNode>, "Inspect render passes node.",
    "Selects the render passes node and shows it in the node inspector.",
    "Node stack", "Inspect render passes node.", tableKey(-1, 0), 36, 36);
CommandRow kNodeStackInspectRenderLayersNodeRow(58, makeCommand<NodeStackInspectRenderLayersNode>, "Inspect render layers node.",
    "Selects the render layers node and shows it in the node inspector.",
    "Node stack", "Inspect render layers node.", tableKey(-1, 0), 37, 37);

// Outliner
CommandRow kOutlinerCollapseAllCommandRow(60, makeCommand<OutlinerCollapseAllCommand>, "Collapse all",
    "Collapses every item of the scene outliner.",
    "Outliner", "Collapse all", tableKey(-1, 0), 16, 16);
// Shares its texts and icon with the node stack's row 48 but has its own class and id, so each
// view gets its own body and expanding one doesn't touch the other through this table.
CommandRow kOutlinerUncollapseAllCommandRow(61, makeCommand<OutlinerUncollapseAllCommand>, "Uncollapse all",
    "Expands every item of the scene outliner.",
    "Outliner", "Uncollapse all", tableKey(-1, 0), 17, 17);

// Project
CommandRow kProjectNewCommandRow(1, makeCommand<ProjectNewCommand>, "New project",
    "Closes the current project and starts a new one.",
    "Project", "New…", tableKey(110, 8), 2, 2);
// Key code 111 occurs twice in the table: here with modifiers 8, and with 0 for the object pick.
// Only the modifiers keep the two apart, so they must be compared along with the code.
CommandRow kProjectOpenCommandRow(2, makeCommand<ProjectOpenCommand>, "Open project",
    "Opens a project file or a package.",
    "Project", "Open…", tableKey(111, 8), 3, 3);
CommandRow kProjectSaveCommandRow(3, makeCommand<ProjectSaveCommand>, "Save project",
    "Saves the current project.",
    "Project", "Save", tableKey(115, 8), 4, 4);
// Differs from "Save project" in the modifiers alone, 9 against 8, on the same key code 115. A
// lookup that ignored part of the modifiers could run the wrong one of the two.
CommandRow kProjectSaveAsCommandRow(4, makeCommand<ProjectSaveAsCommand>, "Save as",
    "Saves the current project under a new file name.",
    "Project", "Save as…", tableKey(115, 9), 5, 5);
// The label ends in a single ellipsis character, not three dots. This file therefore has to be
// read and compiled as UTF-8, or the menus show broken text.
CommandRow kProjectSaveAsPackageCommandRow(5, makeCommand<ProjectSaveAsPackageCommand>, "Save as package",
    "Packs the current project into a self-contained package",
    "Project", "Save as package…", tableKey(-1, 0), 26, 26);
CommandRow kProjectUnpackPackageCommandRow(6, makeCommand<ProjectUnpackPackageCommand>, "Unpack package",
    "Unpacks the current project into a selected directory.",
    "Project", "Unpack package…", tableKey(-1, 0), 26, 26);
// Easy to confuse with the command "Save default layout", id 97: this one is about the template
// project, the other about the arrangement of the work panes.
CommandRow kProjectSaveAsTemplateCommandRow(7, makeCommand<ProjectSaveAsTemplateCommand>, "Save as default",
    "Saves the project as the default template project.",
    "Project", "Save as default", tableKey(-1, 0), 26, 26);

// Render
CommandRow kRenderSaveStateRow(105, makeCommand<RenderSaveState>, "Save render state",
    "Saves the current render state so rendering can be continued later.",
    "Render", "Save render state", tableKey(-1, 0), 26, 26);
CommandRow kRenderLoadStateRow(106, makeCommand<RenderLoadState>, "Load render state",
    "Loads a saved render state so it can be continued",
    "Render", "Load render state", tableKey(-1, 0), 26, 26);
// The four picks that follow each other here have keys with modifiers 0. Apart from them only
// "Delete nodes" does, so a new shortcut without modifiers has to avoid just these five key codes:
// 109, 111, 116, 102 and 63272.
CommandRow kViewportCommandToggleMaterialPickRow(30, makeCommand<ViewportCommandToggleMaterialPick>, "Material pick",
    "Picks the material under the mouse in the render viewport.",
    "Render", "Material pick", tableKey(109, 0), 102, 102);
CommandRow kViewportCommandToggleObjectPickRow(31, makeCommand<ViewportCommandToggleObjectPick>, "Object pick",
    "Picks the object under the mouse in the render viewport.",
    "Render", "Object pick", tableKey(111, 0), 103, 103);
CommandRow kViewportCommandToggleTargetPickRow(33, makeCommand<ViewportCommandToggleTargetPick>, "Target pick",
    "Picks the point the camera looks at in the render viewport.",
    "Render", "Target pick", tableKey(116, 0), 104, 104);
CommandRow kViewportCommandToggleFocusPickRow(32, makeCommand<ViewportCommandToggleFocusPick>, "Focus pick",
    "Picks the focus distance of the camera in the render viewport.",
    "Render", "Focus pick", tableKey(102, 0), 105, 105);
// Unlike the four picks above it, this one has no default key. Its tooltip is therefore the
// description alone, without a key in brackets.
CommandRow kViewportCommandToggleWhiteBalancePickRow(43, makeCommand<ViewportCommandToggleWhiteBalancePick>, "Pick white balance",
    "Picks the white point of the imager in the render viewport.",
    "Render", "Pick white balance", tableKey(-1, 0), 106, 106);
// Not the same as "Film region", id 111, which has a class with a similar name and sits in the
// Film category. Each has its own body.
CommandRow kViewportCommandToggleRenderRegionLassoRow(46, makeCommand<ViewportCommandToggleRenderRegionLasso>, "Render region",
    "Draws the region of the image that is rendered.",
    "Render", "Render region", tableKey(-1, 0), 107, 107);
// The icon number 123 is also used by the graph editor's "Recenter view". Icons may repeat freely,
// since lookups go by id: 69 here, 62 there.
CommandRow kViewportCommandRecenterImageRow(69, makeCommand<ViewportCommandRecenterImage>, "Recenter rendered image",
    "Centers the rendered image in the viewport. Use control to reset the zoom",
    "Render", "Recenter rendered image", tableKey(-1, 0), 123, 123);
CommandRow kViewportCommandFitRenderResolutionRow(34, makeCommand<ViewportCommandFitRenderResolution>, "Resolution lock",
    "Modifies the resolution of the rendered image to fit the dimensions of the render viewport.",
    "Render", "Resolution lock", tableKey(-1, 0), 150, 150);
// The only row whose two icon numbers differ: 155 is the normal icon and 121 the toggled one. The
// other rows give the same number twice, so their icon alone doesn't show whether they are
// switched on.
CommandRow kRenderViewportLockControlsRow(35, makeCommand<RenderViewportLockControls>, "Lock controls",
    "Locks the viewport controls to prevent accidental change or restart of the render.",
    "Render", "Lock controls", tableKey(-1, 0), 155, 121);
// Stop, restart, pause and continue are four commands of their own, with ids 36, 37, 38 and 47,
// and not the states of one toggle. The rows don't say when each of them applies; a body has to
// cope with being run at the wrong moment, such as a continue without a paused render.
CommandRow kRenderStopCommandRow(36, makeCommand<RenderStopCommand>, "Render stop",
    "Stops rendering and frees the render data on the devices.",
    "Render", "Render stop", tableKey(-1, 0), 109, 109);
CommandRow kRenderRestartCommandRow(37, makeCommand<RenderRestartCommand>, "Render restart",
    "Restarts rendering from the first sample.",
    "Render", "Render restart.", tableKey(-1, 0), 110, 110);
CommandRow kRenderPauseCommandRow(38, makeCommand<RenderPauseCommand>, "Render pause",
    "Pauses rendering and keeps the samples rendered so far.",
    "Render", "Render pause", tableKey(-1, 0), 111, 111);
CommandRow kRenderContinueCommandRow(47, makeCommand<RenderContinueCommand>, "Render continue",
    "Continues a paused render.",
    "Render", "Render continue", tableKey(-1, 0), 112, 112);
CommandRow kRenderCopyCommandRow(39, makeCommand<RenderCopyCommand>, "Render copy",
    "Copies the current render to the clipboard (LDR format).",
    "Render", "Render copy", tableKey(-1, 0), 129, 129);
CommandRow kRenderSaveToDiskCommandRow(40, makeCommand<RenderSaveToDiskCommand>, "Render save",
    "Saves the current render to an image file.",
    "Render", "Render save", tableKey(-1, 0), 113, 113);
CommandRow kRenderExportRenderPassesCommandRow(41, makeCommand<RenderExportRenderPassesCommand>, "Export passes",
    "Exports the render passes of the current render to image files.",
    "Render", "Export passes", tableKey(-1, 0), 124, 124);
CommandRow kRenderChangeBackgroundCommandRow(42, makeCommand<RenderChangeBackgroundCommand>, "Change background image",
    "Sets the image shown behind the render in the viewport.",
    "Render", "Change background image", tableKey(-1, 0), 125, 125);
CommandRow kRenderResetCameraCommandRow(44, makeCommand<RenderResetCameraCommand>, "Reset camera",
    "Resets the camera to the position it had when the project was loaded.",
    "Render", "Reset camera", tableKey(-1, 0), 130, 130);
CommandRow kRenderPresetCameraCommandRow(45, makeCommand<RenderPresetCameraCommand>, "Preset camera",
    "Moves the camera to one of the camera presets.",
    "Render", "Preset camera", tableKey(-1, 0), 131, 131);
// A choice group has a row like other commands, so it has an id, a tooltip and an icon, but
// running it does nothing. Its members come next with ids 81, 82 and 83. The same numbers are
// written out again in commandChoiceGroup, and a change to one place needs the same change in the
// other.
CommandRow kRenderSubsampleModeGroupRow(74, makeCommand<RenderSubsampleModeGroup>, "Sub-sample mode group",
    "The sub-sample mode that should be used for rendering.",
    "Render", "Sub-sample mode", tableKey(-1, 0), 147, 147);
// Members are ordinary commands that need a body. "No subsampling" has its own command because the
// group offers a choice among its members, so switching off must be one of them.
CommandRow kRenderSubsampleModeNoneCommandRow(81, makeCommand<RenderSubsampleModeNoneCommand>, "No subsampling",
    "Disables subsampling for the first frame.",
    "Render", "No subsampling", tableKey(-1, 0), 147, 147);
// The name is written with a plain letter x, the label with a multiplication sign. Code or scripts
// that compare texts must not treat the two as equal.
CommandRow kRenderSubsampleMode2x2CommandRow(82, makeCommand<RenderSubsampleMode2x2Command>, "2x2 subsampling",
    "Enabled 2x2 subsampling for the first frame.",
    "Render", "2×2 subsampling", tableKey(-1, 0), 148, 148);
CommandRow kRenderSubsampleMode4x4CommandRow(83, makeCommand<RenderSubsampleMode4x4Command>, "4x4 subsampling",
    "Enabled 4x4 subsampling for the first frame.",
    "Render", "4×4 subsampling", tableKey(-1, 0), 149, 149);
// The group has the same icon, 126, as its member "Clay mode" with id 86. Only their ids and
// classes tell them apart: the group's class returns false, the member's runs a body.
CommandRow kRenderClayModeGroupRow(73, makeCommand<RenderClayModeGroup>, "Clay mode group",
    "The clay mode that should be used for rendering.",
    "Render", "Clay mode", tableKey(-1, 0), 126, 126);
CommandRow kRenderClayModeNoneCommandRow(85, makeCommand<RenderClayModeNoneCommand>, "Normal rendering",
    "No clay mode enabled.",
    "Render", "Normal rendering", tableKey(-1, 0), 128, 128);
CommandRow kRenderClayModeGreyCommandRow(86, makeCommand<RenderClayModeGreyCommand>, "Clay mode",
    "Clay mode rendering",
    "Render", "Clay mode", tableKey(-1, 0), 126, 126);
// The description is the same as that of id 86, so commandTooltip returns the same text for both.
// Only label and icon tell the user which of the two is which.
CommandRow kRenderClayModeColorCommandRow(84, makeCommand<RenderClayModeColorCommand>, "Colored clay mode",
    "Clay mode rendering",
    "Render", "Colored clay mode", tableKey(-1, 0), 127, 127);
// Despite the class name, this is the group for all three priority levels and not the high one.
// The command that sets high priority is the next row, id 87.
CommandRow kRenderPriorityHighGroupRow(75, makeCommand<RenderPriorityHighGroup>, "Render priority group",
    "Render priority that should be used for rendering.",
    "Render", "Render priority", tableKey(-1, 0), 139, 139);
CommandRow kRenderPriorityHighCommandRow(87, makeCommand<RenderPriorityHighCommand>, "High render priority",
    "Renders with the highest priority on the devices.",
    "Render", "High render priority", tableKey(-1, 0), 140, 140);
// Medium is 89 and low is 88, so sorting the members by id would put medium last. The list in
// commandChoiceGroup spells out the order high, medium, low for that reason.
CommandRow kRenderPriorityMediumCommandRow(89, makeCommand<RenderPriorityMediumCommand>, "Medium render priority",
    "Renders with medium priority on the devices.",
    "Render", "Medium render priority", tableKey(-1, 0), 141, 141);
CommandRow kRenderPriorityLowCommandRow(88, makeCommand<RenderPriorityLowCommand>, "Low render priority",
    "Renders with low priority on the devices, leaving room for other work.",
    "Render", "Low render priority", tableKey(-1, 0), 142, 142);

// Project workspace
CommandRow kResetWorkspaceCommandRow(94, makeCommand<ResetWorkspaceCommand>, "Reset workspace",
    "Restores the default layout of the work panes.",
    "Project workspace", "Reset workspace", tableKey(-1, 0), 18, 18);
CommandRow kSaveWorkspaceLayoutCommandRow(95, makeCommand<SaveWorkspaceLayoutCommand>, "Save workspace layout",
    "Saves the layout of the work panes to a file.",
    "Project workspace", "Save workspace layout…", tableKey(-1, 0), 19, 19);
// Name and label differ slightly, "Save default layout" against "Save as default layout", and the
// log uses the first. The id 97 comes before the 96 of the next row.
CommandRow kSaveAsDefaultWorkspaceLayoutCommandRow(97, makeCommand<SaveAsDefaultWorkspaceLayoutCommand>, "Save default layout",
    "Saves the layout of the work panes as the default layout.",
    "Project workspace", "Save as default layout", tableKey(-1, 0), 20, 20);
CommandRow kLoadWorkspaceLayoutCommandRow(96, makeCommand<LoadWorkspaceLayoutCommand>, "Load workspace layout",
    "Loads a layout of the work panes from a file.",
    "Project workspace", "Load workspace layout…", tableKey(-1, 0), 21, 21);
// The row names no folder; the description only tells the user where it is set. The body has to
// get the current folder itself each time it runs.
CommandRow kRescanWorkspaceLayoutFolderRow(114, makeCommand<RescanWorkspaceLayoutFolder>, "Rescan layout folder",
    "Rescans the layout folder set in preferences",
    "Project workspace", "Rescan layout folder", tableKey(-1, 0), 22, 22);

// Film
CommandRow kViewportCommandToggleFilmRegionLassoRow(111, makeCommand<ViewportCommandToggleFilmRegionLasso>, "Film region",
    "Draws the region of the film that is rendered.",
    "Film", "Film region", tableKey(-1, 0), 132, 132);

// Script
CommandRow kScriptOpenEditorCommandRow(18, makeCommand<ScriptOpenEditorCommand>, "Open script editor",
    "Opens the script editor.",
    "Script", "Open script editor…", tableKey(-1, 0), 12, 12);
// Icon 26 is shared by eleven rows that have nothing else in common, among them Quit, Delete and
// this one. It can't be used to recognise a command.
CommandRow kScriptReloadUserScriptsCommandRow(19, makeCommand<ScriptReloadUserScriptsCommand>, "Rescan script folder",
    "Rescans the script folder set in preferences",
    "Script", "Rescan script folder", tableKey(-1, 0), 26, 26);
CommandRow kScriptOpenApiDocumentationCommandRow(20, makeCommand<ScriptOpenApiDocumentationCommand>, "Open API documentation",
    "Opens the documentation for the scripting API.",
    "Script", "Open API docs", tableKey(-1, 0), 151, 151);
// The only script command with a default key. Neither the row nor the class remembers which script
// ran last, so the body depends on that being recorded elsewhere.
CommandRow kScriptRunLastRow(107, makeCommand<ScriptRunLast>, "Repeat script",
    "Runs the most recently run script again.",
    "Script", "Run last script again", tableKey(114, 8), 26, 26);
// Which script to run isn't part of the row. The command passes its CommandParameters on to the
// body as they came, without checking them, so the body has to handle a missing choice.
CommandRow kScriptRunFromListCommandRow(98, makeCommand<ScriptRunFromListCommand>, "Run script",
    "Runs a builtin script or a script from the user's script directory.",
    "Script", "Run script", tableKey(-1, 0), 26, 26);

// Log
CommandRow kLogClearCommandRow(108, makeCommand<LogClearCommand>, "Clear",
    "Clear the log text.",
    "Log", "Clear", tableKey(-1, 0), 133, 133);
CommandRow kLogCopyCommandRow(109, makeCommand<LogCopyCommand>, "Copy to clipboard",
    "Copy the entire log text to the clipboard",
    "Log", "Copy to clipboard", tableKey(-1, 0), 134, 134);
// The name "Save to file" doesn't mention the log. In an error line about a missing body it
// therefore stands without context, and the category is not printed with it.
CommandRow kLogSaveCommandRow(110, makeCommand<LogSaveCommand>, "Save to file",
    "Save the log to a text file",
    "Log", "Save to file…", tableKey(-1, 0), 135, 135);

// Work pane
CommandRow kWorkPaneCustomizeCommandRow(71, makeCommand<WorkPaneCustomizeCommand>, "Customize toolbar",
    "Customizes the toolbar of the work pane.",
    "Work pane", "Customize toolbar", tableKey(-1, 0), 136, 136);
// One command covers both directions, as the name says, but the label is fixed text and reads
// "Maximize" in either state. The icon is the same number twice as well.
CommandRow kWorkPaneMaximizeCommandRow(72, makeCommand<WorkPaneMaximizeCommand>, "Maximize/minimize",
    "Maximizes/minimizes this pane.",
    "Work pane", "Maximize", tableKey(-1, 0), 122, 122);
// In this row and the three after it the description repeats the name, so the tooltip tells the
// user no more than the button. Ids run from 90 to 93, one for each kind of pane.
CommandRow kWorkPaneSelectionNodeGraphEditorCommandRow(90, makeCommand<WorkPaneSelectionNodeGraphEditorCommand>, "Create graph editor.",
    "Create graph editor.",
    "Work pane", "Create graph editor", tableKey(-1, 0), 137, 137);
CommandRow kWorkPaneSelectionNodeInspectorCommandRow(91, makeCommand<WorkPaneSelectionNodeInspectorCommand>, "Create node inspector.",
    "Create node inspector.",
    "Work pane", "Create node inspector", tableKey(-1, 0), 138, 138);
CommandRow kWorkPaneSelectionOutlinerCommandRow(92, makeCommand<WorkPaneSelectionOutlinerCommand>, "Create outliner.",
    "Create outliner.",
    "Work pane", "Create scene outliner", tableKey(-1, 0), 108, 108);
CommandRow kWorkPaneSelectionRenderViewportCommandRow(93, makeCommand<WorkPaneSelectionRenderViewportCommand>, "Create render viewport.",
    "Create render viewport.",
    "Work pane", "Create render viewport", tableKey(-1, 0), 143, 143);

}  // namespace

// Maps a group's id to the ids of its member commands, in the order in which they are to be
// offered. The result refers to a static list, so it stays valid for the rest of the program and
// callers need not copy it.
const std::vector<int32_t>& commandChoiceGroup(int32_t groupId) {
    // The order is deliberate and differs from the numeric one: 85, 86, 84 is normal, clay,
    // coloured clay, and 87, 89, 88 is high, medium, low. These numbers repeat the ids in the rows
    // above and nothing checks that they agree.
    static const std::vector<int32_t> clayModes{85, 86, 84}, subsampleModes{81, 82, 83}, priorities{87, 89, 88},
        none;
    switch (groupId) {
        case kClayModeGroupCommand: return clayModes;
        case kSubsampleModeGroupCommand: return subsampleModes;
        case kRenderPriorityGroupCommand: return priorities;
        // Any other id, including that of an ordinary command, gives the empty list. A caller can
        // thus use an empty result to tell that an id is not a choice group.
        default: return none;
    }
}

// Builds the text on each call from the registered info, so it needs no command object. An unknown
// id is logged and gives an empty string, which callers can show without a special case.
std::string commandTooltip(int32_t commandId) {
    const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(commandId);
    if (info == nullptr) {
        logError("Info for command id %d not found", static_cast<int>(commandId));
        return std::string();
    }
    std::string tooltip = info->description;
    // Adds the default key, not one that the user may have assigned since. For "Save project" the
    // result is "Saves the current project. [ ", then the key's text, then " ]".
    if (info->hasDefaultKey()) tooltip += " [ " + info->defaultKeyPress().textDescription() + " ]";
    return tooltip;
}

// Collects the default keys of the commands in the registry, in the order in which the registry
// lists its ids. It returns a new vector that the caller may change without any effect on the
// table.
std::vector<CommandShortcut> defaultCommandShortcuts() {
    const ModuleRegistry& registry = ModuleRegistry::instance();
    std::vector<int> ids;
    registry.moduleIds(ids);
    std::vector<CommandShortcut> shortcuts;
    for (int id : ids) {
        const VeltraCommandInfo* info = registry.findCommandInfo(id);
        // Both tests are needed: the registry may list ids for which it has no command info, and
        // many commands have no key. Of the rows in this table, 17 give a key code other than -1,
        // so at most that many entries come from here.
        if (info != nullptr && info->defaultKeyPress().isValid()) shortcuts.push_back({id, info->defaultKeyPress()});
    }
    return shortcuts;
}

}  // namespace Veltra
