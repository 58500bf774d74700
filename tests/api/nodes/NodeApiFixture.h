// What the node and graph facade tests share: a scene of the built-in node types with the change manager,
// project manager and undo history doubles in the service slots, a recorder of item events, the flags switched
// for one scope and the log lines of one call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "ServiceDoubles.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/NullObjects.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiNode.h"
#include "veltra/ApiNodeGraph.h"

namespace Veltra::nodeapitest {

using Lines = std::vector<std::string>;

// Sets a log flag for one scope.
class ScopedFlag {
public:
    ScopedFlag(int& flag, bool on) : flag_(flag), saved_(flag) { flag_ = on ? 1 : 0; }
    ~ScopedFlag() { flag_ = saved_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    int& flag_;
    int saved_;
};

// The item events of the scene.
class EventRecorder : public NodeItemObserver {
public:
    void onNodeItemChange(const ChangeEvent& event, void*) override { events.push_back({event.type, event.item}); }
    int count(ChangeEventType type, const NodeItem* item) const {
        int n = 0;
        for (const auto& [t, i] : events) n += t == type && i == item ? 1 : 0;
        return n;
    }
    std::vector<std::pair<ChangeEventType, const NodeItem*>> events;
};

class UpdateCounter : public UpdateObserver {
public:
    void update() override { ++count; }
    int count = 0;
};

class NodeApiTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};
    EventRecorder recorder;
    UpdateCounter updates;

    NodeApiTest() { changes.addUpdateObserver(&updates); }
    ~NodeApiTest() override {
        changes.stopObserving(&recorder);
        changes.removeUpdateObserver(&updates);
    }

    void watch(NodeItem* item) { changes.observeItem(item, &recorder, 0x1FF, nullptr); }

    Node* add(NodeType type, const std::string& name = "", NodeGraph* graph = nullptr, bool configurePins = false) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, name, false, configurePins, {0, 0});
    }
    NodeGraph* addGraph(const std::string& name, NodeGraph* owner = nullptr) {
        return (owner != nullptr ? owner : &root)->createGraph(GT_STANDARD, 0, name, false, {0, 0});
    }
    static void connect(Node* node, PinId pin, NodeItem* source) { node->pin(pin)->connectTo(source, 0); }

    static ApiNode* api(Node* node) { return apiHandle(node); }
    static ApiNodeGraph* api(NodeGraph* graph) { return apiHandle(graph); }
    static ApiItem* item(NodeItem* item) { return apiHandle(item); }

    // A null handle the compiler cannot see as a constant, as a plug-in's would be.
    template <typename Handle>
    static Handle* nullHandle() {
        Handle* handle = nullptr;
        asm("" : "+r"(handle));
        return handle;
    }

    // The lines a call logs with apiNodeSystem as given.
    template <typename Call>
    static Lines linesOf(bool nodeSystem, Call call) {
        ScopedFlag flag(apiNodeSystem, nodeSystem);
        testsupport::LogCapture log;
        call();
        return log.lines();
    }
};

}  // namespace Veltra::nodeapitest
