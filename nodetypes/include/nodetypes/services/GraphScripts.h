// The script of a scripted graph as the graph sees it: the calls the graph makes into its running script, and
// the factory slot through which the scripting host makes one. The scripting host fills the slot when it is
// linked; without it no script can be made and a scripted graph runs none.
#pragma once

#include <memory>
#include <string>

#include "foundation/FileName.h"

namespace Veltra {

class Node;
class ScriptedGraph;

class GraphScript {
public:
    virtual ~GraphScript() = default;

    // Runs the script and takes the table it returns; false (the error reported) when anything failed.
    virtual bool init(ScriptedGraph& graph) = 0;
    // Calls onEvaluate; changed is its truth. False when the callback raised an error.
    virtual bool evaluate(ScriptedGraph& graph, bool& changed) = 0;
    virtual bool onShutdown(ScriptedGraph& graph) = 0;
    // The truth of the script table's field of that name.
    virtual bool getFlag(const char* key) = 0;

    // The render-job callbacks; a script of a graph that is no render-job graph succeeds without calling any
    // (no render target, nothing skipped, nothing saved).
    virtual bool onIterate(ScriptedGraph& graph, int frameIndex, Node*& renderTarget, bool& skipFrame) = 0;
    virtual bool onStartIteration(ScriptedGraph& graph) = 0;
    virtual bool onFinishIteration(ScriptedGraph& graph) = 0;
    virtual bool onSaveRenderedFrame(ScriptedGraph& graph, bool& saved) = 0;

    // Loads the text as a module chunk named after the module into the script's state, leaving the chunk (or
    // the load error message) for the module loader that asked; false when the text did not load.
    virtual bool loadModuleChunk(const std::string& moduleName, const std::string& text) = 0;
};

// (script text, module folder, render-job graph) -> a new script, not yet initialised; the factory takes the
// script id from the text's header lines.
using GraphScriptFactory = std::unique_ptr<GraphScript> (*)(const std::string& source, const FileName& moduleFolder,
                                                            bool renderJob);

// Installs the factory (null: none); returns the one installed before.
GraphScriptFactory setGraphScriptFactory(GraphScriptFactory factory);
GraphScriptFactory graphScriptFactory();
// A new script through the installed factory; null without one.
std::unique_ptr<GraphScript> createGraphScript(const std::string& source, const FileName& moduleFolder,
                                               bool renderJob);

}  // namespace Veltra
