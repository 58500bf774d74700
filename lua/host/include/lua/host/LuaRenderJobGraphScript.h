// The script of a render-job graph: a graph script with the render-job callbacks onIterate,
// onStartIteration, onFinishIteration and onSaveRenderedFrame.
#pragma once

#include "lua/host/LuaGraphScript.h"

namespace Veltra {

class LuaRenderJobGraphScript : public LuaGraphScript {
public:
    LuaRenderJobGraphScript(const std::string& source, const std::string& scriptId, const FileName& moduleFolder);
    ~LuaRenderJobGraphScript() override;

    // onIterate(self, graph, frameIndex) with two results: the node to render (nil for none) and whether to
    // skip the frame. Without the callback: no node, not skipped.
    bool onIterate(ApiNodeGraph* graph, int frameIndex, ApiNode*& renderTarget, bool& skipFrame);
    bool onStartIteration(ApiNodeGraph* graph) { return callWithStorage(graph, "onStartIteration"); }
    bool onFinishIteration(ApiNodeGraph* graph) { return callWithStorage(graph, "onFinishIteration"); }
    // As evaluate calls onEvaluate, its truth in saved.
    bool onSaveRenderedFrame(ApiNodeGraph* graph, bool& saved);

    using LuaGraphScript::onFinishIteration;
    using LuaGraphScript::onIterate;
    using LuaGraphScript::onSaveRenderedFrame;
    using LuaGraphScript::onStartIteration;
    bool onIterate(ScriptedGraph& graph, int frameIndex, Node*& renderTarget, bool& skipFrame) override;
    bool onStartIteration(ScriptedGraph& graph) override;
    bool onFinishIteration(ScriptedGraph& graph) override;
    bool onSaveRenderedFrame(ScriptedGraph& graph, bool& saved) override;
};

}  // namespace Veltra
