// The three editor pane descriptors, constructed here in the order 77, 78, 79 during static initialisation
// (the library is linked whole), from the rows of the built-in pane table.
#include "grapheditor/EditorPanes.h"

#include <utility>

#include "app/ModuleRegistry.h"
#include "grapheditor/NodeGraphEditor.h"
#include "workspace/BuiltInPanes.h"

namespace Veltra {

namespace {

ModuleFactory& inspectorFactory() {
    static ModuleFactory factory;
    return factory;
}

ModuleFactory& outlinerFactory() {
    static ModuleFactory factory;
    return factory;
}

// True when one more pane of the descriptor's id may be made; the pane host logs the refusal.
bool hasRoom(const VeltraModuleInfo& info) { return ModuleRegistry::instance().findCommandState(info.id); }

// A pane made by a factory slot; null while the slot is empty, for a descriptor of another kind or when the
// panes of the id are at their limit.
VeltraModule* createThroughSlot(const ModuleFactory& slot, const VeltraModuleInfo& info) {
    if (dynamic_cast<const WorkPaneModuleInfo*>(&info) == nullptr || !slot || !hasRoom(info)) return nullptr;
    return slot(info);
}

VeltraModule* createOutliner(const VeltraModuleInfo& info) {
    return outlinerFactory() && hasRoom(info) ? outlinerFactory()(info) : nullptr;
}

VeltraModule* createGraphEditor(const VeltraModuleInfo& info) {
    if (dynamic_cast<const WorkPaneModuleInfo*>(&info) == nullptr || !hasRoom(info)) return nullptr;
    return new NodeGraphEditor(info);
}

}  // namespace

const WorkPaneModuleInfo& nodeGraphEditorPaneDescriptor() {
    static const BuiltInPane& row = *builtInPane(kNodeGraphEditorPaneId);
    static WorkPaneModuleInfo info(row.id, FileName(), &createGraphEditor, row.instanceLimit, row.name,
                                   row.description, true, true);
    return info;
}

const WorkPaneModuleInfo& nodeInspectorPaneDescriptor() {
    static const BuiltInPane& row = *builtInPane(kNodeInspectorPaneId);
    static WorkPaneModuleInfo info(
        row.id, FileName(), [](const VeltraModuleInfo& module) { return createThroughSlot(inspectorFactory(), module); },
        row.instanceLimit, row.name, row.description, true, true);
    return info;
}

const WorkPaneModuleInfo& sceneOutlinerPaneDescriptor() {
    static const BuiltInPane& row = *builtInPane(kSceneOutlinerPaneId);
    static WorkPaneModuleInfo info(row.id, FileName(), &createOutliner, row.instanceLimit, row.name,
                                   row.description, true, true);
    return info;
}

ModuleFactory setNodeInspectorPaneFactory(ModuleFactory factory) {
    return std::exchange(inspectorFactory(), std::move(factory));
}

ModuleFactory setSceneOutlinerPaneFactory(ModuleFactory factory) {
    return std::exchange(outlinerFactory(), std::move(factory));
}


namespace {

// In this order, at static initialisation.
[[maybe_unused]] const bool editorPanesRegistered = [] {
    nodeGraphEditorPaneDescriptor();
    nodeInspectorPaneDescriptor();
    sceneOutlinerPaneDescriptor();
    return true;
}();

}  // namespace

}  // namespace Veltra
