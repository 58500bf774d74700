// The built-in work panes: ids, names, descriptions and instance limits. Each pane registers its
// WorkPaneModuleInfo from its row here, with its own factory.
#pragma once

#include <array>
#include <cstdint>

namespace Veltra {

struct BuiltInPane {
    int32_t id;
    const char* name;
    const char* description;
    int32_t instanceLimit;
};

inline constexpr int32_t kNodeGraphEditorPaneId = 77;
inline constexpr int32_t kNodeInspectorPaneId = 78;
inline constexpr int32_t kSceneOutlinerPaneId = 79;
inline constexpr int32_t kRenderViewportPaneId = 80;
inline constexpr int32_t kLogViewerPaneId = 102;

inline constexpr std::array<BuiltInPane, 5> kBuiltInPanes{{
    {kNodeGraphEditorPaneId, "Nodegraph editor", "Edits node graphs.", 4},
    {kNodeInspectorPaneId, "Node inspector", "Node inspector", 1},
    {kSceneOutlinerPaneId, "Scene outliner", "Scene outliner", 3},
    {kRenderViewportPaneId, "Render viewport", "Render viewport", 1},
    {kLogViewerPaneId, "Log viewer", "Displays the VeltraRender log.", 1},
}};

// The row of a built-in pane id; null for any other id.
constexpr const BuiltInPane* builtInPane(int32_t id) {
    for (const BuiltInPane& pane : kBuiltInPanes)
        if (pane.id == id) return &pane;
    return nullptr;
}

}  // namespace Veltra
