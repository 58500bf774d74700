// A graph script double for the scripted graph tests: it records the calls the graph makes (and the scripts
// the factory makes) in the installed record and answers as the record says.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nodetypes/graphs/ScriptedGraph.h"
#include "nodetypes/services/GraphScripts.h"

namespace testdoubles {

using namespace Veltra;

// What the recording scripts made so far did, and how the next ones answer.
struct ScriptRecord {
    std::vector<std::string> calls;  // "make <source>", "init", "evaluate", "shutdown"
    std::vector<FileName> moduleFolders;
    bool initSucceeds = true;
    bool evaluateSucceeds = true;
    bool changed = true;
    bool evaluateAllChanges = false;
    std::function<void(ScriptedGraph&)> onInit;
    std::function<void(ScriptedGraph&)> onEvaluate;
    // The render-job callbacks' answers.
    Node* iterateTarget = nullptr;
    bool skipFrame = false;
    bool iterateSucceeds = true;
    bool finishSucceeds = true;
};
inline ScriptRecord* scriptRecord = nullptr;

class RecordingScript : public GraphScript {
public:
    bool init(ScriptedGraph& graph) override {
        scriptRecord->calls.push_back("init");
        if (scriptRecord->onInit) scriptRecord->onInit(graph);
        return scriptRecord->initSucceeds;
    }
    bool evaluate(ScriptedGraph& graph, bool& changed) override {
        scriptRecord->calls.push_back("evaluate");
        if (scriptRecord->onEvaluate) scriptRecord->onEvaluate(graph);
        changed = scriptRecord->changed;
        return scriptRecord->evaluateSucceeds;
    }
    bool onShutdown(ScriptedGraph&) override {
        scriptRecord->calls.push_back("shutdown");
        return true;
    }
    bool getFlag(const char* key) override { return std::string(key) == "_evaluateAllChanges" && scriptRecord->evaluateAllChanges; }
    bool onIterate(ScriptedGraph&, int frame, Node*& target, bool& skip) override {
        scriptRecord->calls.push_back("iterate " + std::to_string(frame));
        target = scriptRecord->iterateTarget;
        skip = scriptRecord->skipFrame;
        return scriptRecord->iterateSucceeds;
    }
    bool onStartIteration(ScriptedGraph&) override {
        scriptRecord->calls.push_back("start");
        return true;
    }
    bool onFinishIteration(ScriptedGraph&) override {
        scriptRecord->calls.push_back("finish");
        return scriptRecord->finishSucceeds;
    }
    bool onSaveRenderedFrame(ScriptedGraph&, bool& saved) override {
        saved = false;
        return true;
    }
    bool loadModuleChunk(const std::string&, const std::string&) override { return false; }
};

inline std::unique_ptr<GraphScript> makeRecordingScript(const std::string& source, const FileName& folder, bool) {
    scriptRecord->calls.push_back("make " + source);
    scriptRecord->moduleFolders.push_back(folder);
    return std::make_unique<RecordingScript>();
}

}  // namespace testdoubles
